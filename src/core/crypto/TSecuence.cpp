/*
 * Yields the numbers of a sequence chosen at construction, advancing its counters with each call.
 * Two users stay in step only if both start with a fresh object and draw equally often.
 */
#include "core/crypto/TSecuence.h"

namespace tessaly {

TSecuence::TSecuence(int value, int kind) : tipos(kind) {
    if (kind == CONSTANT)
        ct = value;
    else
        maxvalue = value;
}

int TSecuence::nextNatural() {
    return ++nat;
}

int TSecuence::nextFibonacci() {
    // The first call only seeds the pair, so the series runs 1, 1, 2, 3, 5, reduced by the
    // modulus.
    if (!fibonacciStarted) {
        fibonacciStarted = true;
        second = 1;
        return 1;
    }
    const int a = (first + second) % maxvalue;
    first = second;
    second = a;
    return a;
}

int TSecuence::next() {
    switch (tipos) {
        case NATURAL:
            return nextNatural();
        case FIBONACCI:
            return nextFibonacci();
        case FIB_NAT: {
            const int natural = nextNatural();
            // Naturals 1, 2, 3, 4 plus Fibonacci 1, 1, 2, 3 give 2, 3, 5, 7 before the modulus
            // takes effect.
            return (natural + nextFibonacci()) % maxvalue;
        }
        case CONSTANT:
            return ct;
        default:
            return -1;
    }
}

}  // namespace tessaly
