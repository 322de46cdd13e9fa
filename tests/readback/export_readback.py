#!/usr/bin/env python3
"""Reads tintora-tool's HTML and RTF exports back through real readers (Python's HTML parser,
unrtf) and checks that the visible text is the text the editor holds, character for character.

usage: export_readback.py TOOL SAMPLES_DIR
"""
import html.parser
import os
import re
import subprocess
import sys
import tempfile

TOOL, SAMPLES = sys.argv[1], sys.argv[2]


def loaded(data):
    """The text as the editor holds it: line ends as LF here, other control characters but TAB
    as "."."""
    data = re.sub(rb'\r\n|\r|\n', b'\n', data)
    return bytes(c if c in (9, 10) or c >= 32 else ord('.') for c in data)


def cp1252(b):
    try:
        return bytes([b]).decode('cp1252')
    except UnicodeDecodeError:
        return chr(b)  # the five undefined codes: HTML parsers give them as they are


class PreText(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.inside = False
        self.text = []

    def handle_starttag(self, tag, attrs):
        if tag == 'pre':
            self.inside = True

    def handle_endtag(self, tag):
        if tag == 'pre':
            self.inside = False

    def handle_data(self, data):
        if self.inside:
            self.text.append(data)


def export(path, fmt, out):
    subprocess.run([TOOL, 'export', '--format', fmt, path, '-o', out], check=True)


def check_html(path, text, tmp):
    out = os.path.join(tmp, 'out.html')
    export(path, 'html', out)
    parser = PreText()
    parser.feed(open(out, 'rb').read().decode('ascii'))
    parser.close()
    seen = ''.join(parser.text).replace('\r\n', '\n')
    # The FONT element opening the block ends its line.
    assert seen.startswith('\n'), repr(seen[:40])
    seen = seen[1:]
    # TAB is written as a non-breaking space; every row ends with a line end.
    want = ''.join('\xa0' if c == 9 else cp1252(c) for c in text)
    if text and not text.endswith(b'\n'):
        want += '\n'
    return seen, want


def check_rtf(path, text, tmp):
    out = os.path.join(tmp, 'out.rtf')
    export(path, 'rtf', out)
    result = subprocess.run(['unrtf', '--text', out], check=True, capture_output=True).stdout
    seen = result.split(b'-----------------\n', 1)[1].decode('latin-1')
    # unrtf's text output does not keep blanks: it writes a TAB as spaces and a line end,
    # collapses or drops runs of spaces and adds blank lines. So blanks (space, TAB, line end)
    # are left out on both sides and every other character compared in order.
    blanks = re.compile('[ \t\n]+')
    return blanks.sub('', seen), blanks.sub('', text.decode('latin-1'))


def compare(name, fmt, seen, want):
    if seen == want:
        return True
    at = next((i for i, (a, b) in enumerate(zip(seen, want)) if a != b), min(len(seen), len(want)))
    print(f'{name} ({fmt}): differs at {at}: read {seen[at:at + 30]!r}, source {want[at:at + 30]!r}')
    return False


def main():
    cases = [('all 256 bytes', 'all.txt', bytes(range(256)))]
    for name in sorted(os.listdir(SAMPLES)):
        if not name.endswith('.runs'):
            cases.append((name, name, open(os.path.join(SAMPLES, name), 'rb').read()))
    ok = True
    with tempfile.TemporaryDirectory() as tmp:
        for name, file_name, data in cases:
            path = os.path.join(tmp, file_name)
            open(path, 'wb').write(data)
            text = loaded(data)
            ok &= compare(name, 'html', *check_html(path, text, tmp))
            # unrtf's text output does not render the codes 128-159 of the ANSI code page (it
            # drops them, or stops), so the RTF reading leaves them out; their escapes are
            # checked byte for byte in the writer's own tests.
            rtf_data = bytes(c for c in data if not 128 <= c < 160)
            open(path, 'wb').write(rtf_data)
            ok &= compare(name, 'rtf', *check_rtf(path, loaded(rtf_data), tmp))
    print('all read back' if ok else 'FAILED')
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main())
