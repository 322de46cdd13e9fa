/* A small C file for the
   script compiler's tests. */
#include <stdio.h>

static const double kScale = 1.5e-3;

int main(void) {
    const char *greeting = "say \"hi\"\n";
    int count = 42; // the answer
    if (count > 0) {
        printf("%s %g\n", greeting, kScale * count);
    }
    return 0;
}
