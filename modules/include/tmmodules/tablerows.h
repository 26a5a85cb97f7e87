// Checks for the program's fixed tables. C++ only, no other includes, so that every layer and the
// modules can use them in static_asserts.
#pragma once

#include <cstddef>

// Whether every row's key is its position: tables looked up by the numbers files store.
template <typename Row, std::size_t N, typename Key>
constexpr bool KeysAreRowNumbers(const Row (&rows)[N], Key Row::*key)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (rows[i].*key != static_cast<Key>(i)) return false;
    }
    return true;
}
