#!/usr/bin/env python3
"""Prints the exact Erlang C reference rows of staffingmath_test.cpp.

Decimal arithmetic at 60 significant digits (Python's standard library only):
the wait probability from the Erlang B recursion, which is exact arithmetic
here, the service level 1 - C*exp(-(N-A)*T/AHT) and the average speed of
answer C*AHT/(N-A). Every load is a binary fraction and AHT a power of two,
so the doubles the test passes are exactly the values used here.
"""
from decimal import Decimal, getcontext
import math

getcontext().prec = 60
AHT = Decimal(256)
LOADS = ["0.25", "1.5", "10", "37.75", "100.5", "250.25", "709.5", "711.25", "1500.5", "2000.25"]
THRESHOLDS = [20, 60]


def erlang_c(a, n):
    b = Decimal(1)
    for k in range(1, n + 1):
        b = a * b / (k + a * b)
    return n * b / (n - a * (1 - b))


for text in LOADS:
    a = Decimal(text)
    af = float(text)
    counts = sorted({math.floor(af) + 1, math.ceil(af + math.sqrt(af)), math.ceil(af + 3 * math.sqrt(af))})
    for n in counts:
        c = erlang_c(a, n)
        asa = c * AHT / (n - a)
        for t in THRESHOLDS:
            sl = 1 - c * (-(n - a) * Decimal(t) / AHT).exp()
            print("    {%s, %d, %d, %.17e, %.17e, %.17e}," % (text, n, t, c, sl, asa))
