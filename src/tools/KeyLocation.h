#pragma once
#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

// A set of verses of one Bible: bit k (word k / 32, bit k % 32 from the least
// significant) stands for verse number k + 1. The search combines whole words of 32
// verses at a time, so a term over the full canon costs about a thousand word operations.
class TKeyLocation {
public:
    explicit TKeyLocation(uint16_t count) : bits_(count / 32 + 2, 0), count_(count) {}

    uint16_t Count() const { return count_; }
    const std::vector<uint32_t>& Words() const { return bits_; }

    void Clear() { std::fill(bits_.begin(), bits_.end(), 0u); }
    bool Test(unsigned k) const { return k < count_ && (bits_[k >> 5] >> (k & 31)) & 1u; }
    void Set(unsigned k) {
        if (k < count_) bits_[k >> 5] |= 1u << (k & 31);
    }
    void Reset(unsigned k) {
        if (k < count_) bits_[k >> 5] &= ~(1u << (k & 31));
    }

    // Both sets must have the same Count (the search only combines sets of one Bible).
    void Union(const TKeyLocation& other) {
        for (size_t i = 0; i < bits_.size(); ++i)
            bits_[i] |= other.bits_[i];
    }
    void Intersection(const TKeyLocation& other) {
        for (size_t i = 0; i < bits_.size(); ++i)
            bits_[i] &= other.bits_[i];
    }
    // Removes every verse of `other` from this set.
    void Difference(const TKeyLocation& other) {
        for (size_t i = 0; i < bits_.size(); ++i)
            bits_[i] &= ~other.bits_[i];
    }

    // 32 x the index of the first non-zero word, where a scan for set bits may start;
    // 32 x the number of words when no bit is set.
    unsigned FirstUsedWord() const {
        size_t i = 0;
        while (i < bits_.size() && bits_[i] == 0)
            ++i;
        return static_cast<unsigned>(32 * i);
    }

    // Calls fn(k) for every set bit k, ascending.
    template <typename Fn> void ForEach(Fn fn) const {
        for (size_t i = FirstUsedWord() / 32; i < bits_.size(); ++i) {
            uint32_t word = bits_[i];
            while (word != 0) {
                fn(static_cast<unsigned>(32 * i + std::countr_zero(word)));
                word &= word - 1;
            }
        }
    }

private:
    std::vector<uint32_t> bits_;
    uint16_t count_;
};
