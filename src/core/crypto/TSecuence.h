#pragma once

namespace tessaly {

// Number sequences that drive the scrambler.
class TSecuence {
public:
    static constexpr int FIBONACCI = 1;
    static constexpr int NATURAL = 2;
    static constexpr int FIB_NAT = 3;
    static constexpr int CONSTANT = 4;

    // For CONSTANT the first argument is the constant, otherwise the modulus.
    TSecuence(int value, int kind);

    int next();

private:
    int nextNatural();
    int nextFibonacci();

    int tipos = 0;
    int maxvalue = 0;
    int nat = 0;
    int first = 0;
    int second = 0;
    int ct = 0;
    bool fibonacciStarted = false;
};

}  // namespace tessaly
