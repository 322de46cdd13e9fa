/* Counts the words of its input.
   A block comment may span lines; the empty one below closes at once. */
#include <stdio.h>
#define IN_WORD 1
#ifndef OUT
#  define OUT 0
#define SWAP(a, b) do { \
    int t_ = (a); (a) = (b); (b) = t_; \
} while (0)
#endif

static const char *greeting = "say \"hi\"\n";   // a line comment
unsigned long total = 0x1Fu, mask = 0XFF;
double scale = 1.5e-3, half = .5;
_Bool ready;

int main(void)
{
    int c, state = 0, WHILE = 2;
    char quote = '\'';
    while ((c = getchar()) != EOF) {
        if (c == ' ' || c == '\n' || c == '\t')
            state = 0;
        else if (state == 0) {
            state = IN_WORD; ++total;
        }
    }
    total <<= 1; p->next = total >= 10 ? &state : 0; /**/
    printf("%lu\n", total);
    return 0;
}
