// The one reading of a decimal integer from outside text (files, the
// command line, the network, what a user types): atoi's reading, leading
// white space, an optional sign, then digits up to the first other
// character, 0 without digits, but saturated to INT_MIN or INT_MAX where
// atoi's result would be undefined. A null text reads as 0. Any thread;
// errno is left as it was.
#ifndef LUMORA_FOUNDATION_TEXT_NUMBERS_H
#define LUMORA_FOUNDATION_TEXT_NUMBERS_H

int LuTextToInt(const char* text);

#endif
