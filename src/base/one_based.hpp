#pragma once
// Arrays numbered from 1, as the model numbers its columns, rows and points.
//
// The storage is zero-filled by calloc, so a huge count read from a file costs no memory until
// values are really stored. Every array claims its size from the memory budget
// (base/memory_budget.hpp): a claim past it (or an overflowing size) throws std::bad_alloc,
// which the program reports as insufficient memory.
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

#include "base/memory_budget.hpp"

namespace velmor {

namespace detail {

// Zero-filled storage of n trivially copyable values.
template <class T>
class ZeroedBuffer {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    ZeroedBuffer() = default;
    explicit ZeroedBuffer(std::size_t n) {
        if (n == 0) return;
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
        claimMemory(n * sizeof(T));  // throws std::bad_alloc past the budget
        p_ = static_cast<T*>(std::calloc(n, sizeof(T)));
        if (p_ == nullptr) {
            releaseMemory(n * sizeof(T));
            throw std::bad_alloc();
        }
        n_ = n;
    }
    ZeroedBuffer(ZeroedBuffer const& other) : ZeroedBuffer(other.n_) {
        if (n_ != 0) std::memcpy(p_, other.p_, n_ * sizeof(T));
    }
    ZeroedBuffer(ZeroedBuffer&& other) noexcept
        : p_(std::exchange(other.p_, nullptr)), n_(std::exchange(other.n_, 0)) {}
    ZeroedBuffer& operator=(ZeroedBuffer other) noexcept {
        std::swap(p_, other.p_);
        std::swap(n_, other.n_);
        return *this;
    }
    ~ZeroedBuffer() {
        if (p_ != nullptr) releaseMemory(n_ * sizeof(T));
        std::free(p_);
    }

    T* data() { return p_; }
    T const* data() const { return p_; }
    std::size_t size() const { return n_; }

private:
    T* p_ = nullptr;
    std::size_t n_ = 0;
};

}  // namespace detail

template <class T>
class OneBased {  // values numbered 1..n, like columns, rows and points
public:
    explicit OneBased(std::int32_t n = 0) : v_(std::size_t(std::max(n, 0))) {}
    OneBased(std::initializer_list<T> values) : v_(values.size()) {
        std::copy(values.begin(), values.end(), v_.data());
    }
    T& operator()(std::int32_t k) { return v_.data()[at(k)]; }
    T const& operator()(std::int32_t k) const { return v_.data()[at(k)]; }
    std::int32_t size() const { return std::int32_t(v_.size()); }
    std::span<T> values() { return {v_.data(), v_.size()}; }  // element k at index k - 1
    std::span<T const> values() const { return {v_.data(), v_.size()}; }

private:
    std::size_t at(std::int32_t k) const {
        assert(k >= 1 && std::size_t(k) <= v_.size());
        return std::size_t(k - 1);
    }
    detail::ZeroedBuffer<T> v_;
};

// A grid-sized array addressed (row i, column j), i = 1..nrow, j = 1..ncol, stored row by row
// as VELOCITY.DAT lists it. The size is formed in std::size_t, so no product of two 32-bit
// counts overflows.
template <class T>
class GridArray {
public:
    GridArray() = default;
    GridArray(std::int32_t nrow, std::int32_t ncol)
        : nrow_(std::max(nrow, 0)), ncol_(std::max(ncol, 0)), v_(elements(nrow_, ncol_)) {}
    T& operator()(std::int32_t i, std::int32_t j) { return v_.data()[at(i, j)]; }
    T const& operator()(std::int32_t i, std::int32_t j) const { return v_.data()[at(i, j)]; }
    std::int32_t nrow() const { return nrow_; }
    std::int32_t ncol() const { return ncol_; }
    std::span<T> values() { return {v_.data(), v_.size()}; }  // row 1 first, then row 2, ...
    std::span<T const> values() const { return {v_.data(), v_.size()}; }

private:
    static std::size_t elements(std::int32_t nrow, std::int32_t ncol) {
        std::size_t const rows = std::size_t(nrow), cols = std::size_t(ncol);
        if (cols != 0 && rows > SIZE_MAX / sizeof(T) / cols) throw std::bad_alloc();
        return rows * cols;
    }
    std::size_t at(std::int32_t i, std::int32_t j) const {
        assert(i >= 1 && i <= nrow_ && j >= 1 && j <= ncol_);
        return std::size_t(i - 1) * std::size_t(ncol_) + std::size_t(j - 1);
    }
    std::int32_t nrow_ = 0, ncol_ = 0;
    detail::ZeroedBuffer<T> v_;
};

}  // namespace velmor
