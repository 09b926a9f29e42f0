// The forms other tools write a run's values in: the run's text with a decimal comma, with its
// trailing zeros dropped, to fewer or more digits, in exponent form, in quotes or among spaces,
// under a header line. A line that is not the run's text is read as a decimal number, exactly,
// and compared with the run's value at the line's own precision.
//
// A run's value is its six-decimal text: an integer m of millionths, from 1000027 to 10000000,
// increasing with the draw k and at least 27 apart (dE/dk = 0.9 E^2 / 32767 >= 2.7e-5). A line
// with more decimals matches when it rounds to m, ties to even as the run's own print rounds
// (a tool that printed the run's value with more digits is never near a tie). A line with q < 6
// decimals matches when m rounded to q decimals gives it; at an exact tie either neighbour
// does, since a tool rounds its binary copy of m, which lies just off the tie on either side.
// So the draws a line fits are the m in one closed interval, a contiguous range of k.
#pragma once

#include "encoding.hpp"

#include <cstddef>
#include <cstdint>

namespace powerlaw {

// How a file writes the run's lines.
struct Form {
    Encoding encoding = Encoding::plain;
    bool values = false;        // its lines are read as values, not only as the run's text
    bool comma = false;         // most of them with a decimal comma
    bool quoted = false;        // most of them in double quotes
    bool padded = false;        // most of them with spaces or tabs around them
    bool exponent = false;      // most of them in exponent form
    bool zeros_dropped = false; // lines with fewer decimals than most, their zeros dropped
    bool cut = false;           // values cut to their decimals, not rounded
    bool header = false;        // the first line holds no number
    std::int32_t digits = 6;    // most lines' decimals; in exponent form, significant digits
    std::int32_t field = 0;     // the field of its lines that holds the value, from 1; 0: the line
    char separator = 0;         // what separates its fields: ',', ';', '\t' or ' ' (blanks)
    std::int32_t folded = 0;    // each run's line folded after this many characters (fold -w),
                                // the rest of it on the next line; 0: not folded
    std::int32_t between = 0;   // every this many'th line another line between the run's lines,
                                // one at a time (a number a tool writes after each); 0: none
};

// Whether a file of this form writes its values with too few digits for one to tell its draw:
// values 27 millionths apart or more are told by five decimals (six significant digits in
// exponent form); with fewer, a value fits several draws.
bool too_few_digits_for_a_draw(const Form& form);

// A line's number as written: the digits on either side of its point, and its exponent.
struct Reading {
    const char* whole;
    std::size_t whole_n;
    const char* fraction;
    std::size_t fraction_n;
    std::int64_t exponent; // 0 without one; held within +-10^6, far past any value in range
    bool comma, quoted, padded, exponent_form;
};

// Reads the n bytes at text as one decimal number: digits with a point or a comma, an
// exponent or not, in double quotes or not, spaces and tabs around. false if it is not one.
bool read_value(const char* text, std::size_t n, Reading& r);

// The decimals the number has as written, its exponent applied: 3 for 1.104e+00.
std::int64_t decimals_of(const Reading& r);

// The run's values a number fits, held exact to `precision` decimals: millionths lo to hi,
// both included; lo > hi where it fits none (a value of 100 or more, or a precision below 0).
struct Fit {
    std::int64_t lo, hi;
};
// Where `cut`, a number with fewer than six decimals is the run's value cut short there: it
// fits the values from it up to one unit of its last decimal, that excluded.
Fit fit_of(const Reading& r, std::int64_t precision, bool cut = false);
// The same for a number of at most `precision` decimals and no more than six, from its fit at
// six (its value exactly, or none): the fits of one number at several precisions from one
// reading of its digits.
Fit fit_at(const Fit& exact, std::int64_t precision, bool cut = false);

// The millionths m of draw k's value (1 <= k <= rand_max).
std::int64_t micros_of_draw(int k);

// The draws whose value lies in the fit: first..last, first > last where there are none.
struct Draws {
    int first, last;
};
Draws draws_in(const Fit& fit);
// The same, where near holds the draws of a fit that holds this one: found among them where
// they are few, as the fits of one number at its precisions and cut are.
Draws draws_in(const Fit& fit, const Draws& near);

// The precision a line of the file's form is held to: its own decimals, or where the form
// drops trailing zeros, the form's decimals where it shows fewer.
std::int64_t precision_of(const Form& form, const Reading& r);

// The run's values a number of the file's form fits: at its precision, rounded or cut.
Fit fit_in(const Form& form, const Reading& r);

} // namespace powerlaw
