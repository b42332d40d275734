// The skeleton registry's growable arrays: elements back to back on the C
// heap, the storage doubled when it is full. An append that finds no memory
// says so in its result and leaves the array as it was. Nothing here throws:
// the library is built without exceptions, so that the DLL carries none of
// the C++ runtime's exception support, which no unload gives back (ABI.md).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <new>
#include <utility>

#include "mesh/registry_allocator.h"

namespace tw {

template <typename T, RegistryStore S>
class RegistryArray {
public:
    using value_type = T;
    using iterator = T *;
    using const_iterator = const T *;

    constexpr RegistryArray() noexcept = default;
    // The given elements, in order (tests compare with it); fewer when
    // memory runs out.
    RegistryArray(std::initializer_list<T> items) noexcept
    {
        for (const T &item : items)
            if (!push_back(item))
                break;
    }
    RegistryArray(RegistryArray &&other) noexcept
        : data_(other.data_), size_(other.size_), capacity_(other.capacity_)
    {
        other.data_ = nullptr;
        other.size_ = other.capacity_ = 0;
    }
    RegistryArray(const RegistryArray &) = delete;
    RegistryArray &operator=(const RegistryArray &) = delete;
    RegistryArray &operator=(RegistryArray &&) = delete;
    ~RegistryArray() { release(); }

    // Appends a copy of item; false, with nothing changed, when memory runs out.
    bool push_back(const T &item) noexcept
    {
        if (!room_for_one())
            return false;
        ::new (static_cast<void *>(data_ + size_)) T(item);
        ++size_;
        return true;
    }
    // Appends a value-initialised element (an empty array for an array of
    // arrays); false, with nothing changed, when memory runs out.
    bool emplace_back() noexcept
    {
        if (!room_for_one())
            return false;
        ::new (static_cast<void *>(data_ + size_)) T();
        ++size_;
        return true;
    }
    void pop_back() noexcept { data_[--size_].~T(); }

    // Destroys every element and frees the storage: empty, as at load.
    void release() noexcept
    {
        while (size_ > 0)
            data_[--size_].~T();
        std::free(data_);
        data_ = nullptr;
        capacity_ = 0;
    }

    std::size_t size() const noexcept { return size_; }
    std::size_t capacity() const noexcept { return capacity_; }
    bool empty() const noexcept { return size_ == 0; }
    T &operator[](std::size_t i) noexcept { return data_[i]; }
    const T &operator[](std::size_t i) const noexcept { return data_[i]; }
    const T *begin() const noexcept { return data_; }
    const T *end() const noexcept { return data_ + size_; }

    friend bool operator==(const RegistryArray &a, const RegistryArray &b) noexcept
    {
        if (a.size_ != b.size_)
            return false;
        for (std::size_t i = 0; i < a.size_; ++i)
            if (!(a.data_[i] == b.data_[i]))
                return false;
        return true;
    }

private:
    // Makes room for one more element, moving the elements to storage twice
    // as large when the current one is full.
    bool room_for_one() noexcept
    {
        if (size_ < capacity_)
            return true;
        constexpr std::size_t most = SIZE_MAX / 2 / sizeof(T);
        if (capacity_ > most)
            return false; // the doubled size in bytes would not fit in size_t
        const std::size_t grown = capacity_ == 0 ? 1 : capacity_ * 2;
        T *bigger = static_cast<T *>(registry_allocate(S, grown * sizeof(T)));
        if (bigger == nullptr)
            return false;
        for (std::size_t i = 0; i < size_; ++i) {
            ::new (static_cast<void *>(bigger + i)) T(std::move(data_[i]));
            data_[i].~T();
        }
        std::free(data_);
        data_ = bigger;
        capacity_ = grown;
        return true;
    }

    T *data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace tw
