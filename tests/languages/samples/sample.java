package org.example.words;

import java.util.List;

/**
 * Counts the words of a text.
 */
public final class WordCount implements Counter {
    private static final int LIMIT = 0x7FFF_FFFF, MASK = 0b1010;
    private double ratio = 2.5e3;
    private char quote = '\'';

    @Override
    public int count(final String text) {
        var words = 0; // contextual keyword
        boolean inWord = false;
        for (char c : text.toCharArray()) {
            if (c == ' ' || c == '\n') {
                inWord = false;
            } else if (!inWord) {
                inWord = true; words++;
            }
        }
        String help = """
            Usage: count FILE
            """;
        return words >>> 0 >= LIMIT ? -1 : words;
    }

    /* Public is not a keyword in this case: */ Object Public = null;
    List<String> names(String... parts) { return List.of(parts); }
}
