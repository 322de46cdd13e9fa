/* Shows a greeting
   and counts the visits. */
'use strict';

const visits = { count: 0x0, last: null };

async function greet(name = "world") {
    let text = 'Hello, ' + name + "!\n";
    visits.count += 1.5e1 - 14;
    if (typeof name !== 'string' || name === undefined) {
        throw new TypeError(`a name,
please`);
    }
    document.getElementById("out").innerHTML = text;
    console.log(Math.max(visits.count, 10), parseInt("42", 10));
    return visits.last ?? await fetch('/visits').then(r => r.json()); // one request
}

window.addEventListener('load', () => greet(VAR));
