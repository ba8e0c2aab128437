// The engine's reference-counted owning pointer. Counts are atomic: the analysis ahead builds sentences on a
// thread of its own whose morphemes share attributes with that thread's caches while the rules read them (the
// objects themselves are not changed once shared; only their counts move on both threads).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace zmprf {

// Deletes one object with the ordinary delete expression.
template <class T>
struct single_deleter {
    void operator()(T* p) const { delete p; }
};

namespace detail {
// Count block shared by a pointer and its copies: the count plus a virtual dispose (delete the object)
// and destroy (free the block itself).
struct counter_base {
    virtual ~counter_base() = default;
    virtual void dispose() = 0;
    virtual void destroy() = 0;
    std::atomic<int32_t> count{1};
};

template <class T, class D>
struct counter_pd final : counter_base {
    explicit counter_pd(T* p) : object(p) {}
    void dispose() override { D()(object); }
    void destroy() override { delete this; }
    T* object;
};

// Count block that also holds the object itself (one allocation, made by make_counted).
template <class T>
struct counter_inplace final : counter_base {
    template <class... Args>
    explicit counter_inplace(Args&&... args) {
        ::new (static_cast<void*>(storage)) T(std::forward<Args>(args)...);
    }
    T* object() { return std::launder(reinterpret_cast<T*>(storage)); }
    void dispose() override { object()->~T(); }
    void destroy() override { delete this; }
    alignas(T) unsigned char storage[sizeof(T)];
};
}  // namespace detail

template <class T, class D = single_deleter<T>>
class counted_ptr;
template <class T, class... Args>
counted_ptr<T> make_counted(Args&&... args);

template <class T, class D>
class counted_ptr {
public:
    using element_type = T;

    counted_ptr() = default;
    counted_ptr(std::nullptr_t) {}
    // Takes ownership; a null pointer gives an empty counted_ptr and allocates nothing.
    explicit counted_ptr(T* p) {
        if (p != nullptr) {
            try {
                block_ = new detail::counter_pd<T, D>(p);
            } catch (...) {
                D()(p);
                throw;
            }
            ptr_ = p;
        }
    }
    counted_ptr(const counted_ptr& other) : ptr_(other.ptr_), block_(other.block_) { addRef(); }
    counted_ptr(counted_ptr&& other) noexcept
        : ptr_(std::exchange(other.ptr_, nullptr)), block_(std::exchange(other.block_, nullptr)) {}
    // Shares the count of a pointer to a derived class (the object is still deleted as its own type).
    template <class U, class E, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    counted_ptr(const counted_ptr<U, E>& other) : ptr_(other.ptr_), block_(other.block_) {
        addRef();
    }
    ~counted_ptr() { release(); }

    counted_ptr& operator=(const counted_ptr& other) {
        if (block_ != other.block_) {
            release();
            ptr_ = other.ptr_;
            block_ = other.block_;
            addRef();
        }
        return *this;
    }
    counted_ptr& operator=(counted_ptr&& other) noexcept {
        if (this != &other) {
            release();
            ptr_ = std::exchange(other.ptr_, nullptr);
            block_ = std::exchange(other.block_, nullptr);
        }
        return *this;
    }

    // Drops this pointer's share; the object is deleted with the last share.
    void release() {
        detail::counter_base* block = std::exchange(block_, nullptr);
        ptr_ = nullptr;
        if (block != nullptr && block->count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            block->dispose();
            block->destroy();
        }
    }
    void reset(T* p = nullptr) { *this = counted_ptr(p); }

    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    int32_t use_count() const { return block_ != nullptr ? block_->count.load(std::memory_order_relaxed) : 0; }

    // A pointer of another type sharing this one's count (static_cast of the object pointer).
    template <class U>
    counted_ptr<U> static_pointer_cast() const {
        counted_ptr<U> result;
        result.ptr_ = static_cast<U*>(ptr_);
        result.block_ = block_;
        result.addRef();
        return result;
    }
    // As static_pointer_cast with dynamic_cast; an empty pointer when the object is not a U.
    template <class U>
    counted_ptr<U> dynamic_pointer_cast() const {
        counted_ptr<U> result;
        U* p = dynamic_cast<U*>(ptr_);
        if (p != nullptr) {
            result.ptr_ = p;
            result.block_ = block_;
            result.addRef();
        }
        return result;
    }

    template <class U, class E>
    bool operator==(const counted_ptr<U, E>& other) const {
        return get() == other.get();
    }
    bool operator==(std::nullptr_t) const { return ptr_ == nullptr; }

private:
    template <class U, class E>
    friend class counted_ptr;
    template <class U, class... Args>
    friend counted_ptr<U> make_counted(Args&&... args);

    void addRef() {
        if (block_ != nullptr) block_->count.fetch_add(1, std::memory_order_relaxed);
    }

    T* ptr_ = nullptr;
    detail::counter_base* block_ = nullptr;
};

// Makes an object owned by a new counted_ptr with one allocation for the object and its count (as
// std::make_shared does). The object is destroyed with the last share, as its own type.
template <class T, class... Args>
counted_ptr<T> make_counted(Args&&... args) {
    auto* block = new detail::counter_inplace<T>(std::forward<Args>(args)...);
    counted_ptr<T> result;
    result.ptr_ = block->object();
    result.block_ = block;
    return result;
}

}  // namespace zmprf
