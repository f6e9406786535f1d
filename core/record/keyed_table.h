#pragma once
#include <array>
#include <cstddef>

namespace varkel {

// One row of a table indexed by an enum: the key the row stands for, and
// what the table holds for it. Writing the key on each row lets a reader go
// from a register's name (and the address commented beside it) to its code
// without counting array positions.
template <typename Key, typename Value>
struct KeyedRow {
    Key key;
    Value value;
};

// The values of `rows` as an array indexed by key. Every key from 0 to
// Count - 1 has exactly one row, in key order; a row missing, repeated or out
// of place stops the build.
template <auto Count, typename Key, typename Value, std::size_t N>
consteval std::array<Value, N> keyedTable(const KeyedRow<Key, Value> (&rows)[N]) {
    static_assert(N == static_cast<std::size_t>(Count), "a keyed table needs one row per key");
    std::array<Value, N> table{};
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<std::size_t>(rows[i].key) != i) throw "keyed table: a row is missing, repeated or out of order";
        table[i] = rows[i].value;
    }
    return table;
}

}  // namespace varkel
