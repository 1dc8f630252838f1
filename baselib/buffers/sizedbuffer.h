#pragma once
// Two small byte-buffer types in which bytes cross the boundary of the
// compression functions (packshim.h): a read-only view (CSizedBufferROT) and
// an owning, growable block (CSizedBufferT). Both are polymorphic, so that
// the compressor allocates its output through the caller's own functions and
// the bytes live in the C run-time heap the caller frees them from.
//
// A buffer holds a pointer, a size (elements, 32-bit unsigned) and an owns
// flag: an owned block came from the allocator and is freed on Release.
#include <cstdlib>
#include <cstring>

// The C run-time heap (malloc, realloc, free).
template <class T>
struct QorAllocatorCRT {
    static T* Allocate(unsigned int count) { return static_cast<T*>(std::malloc(static_cast<std::size_t>(count) * sizeof(T))); }
    // Null (the block unchanged) on failure.
    static T* Reallocate(T* block, unsigned int count)
    {
        return static_cast<T*>(std::realloc(block, static_cast<std::size_t>(count) * sizeof(T)));
    }
    static void Free(T* block) { std::free(block); }
};

template <class T, class Allocator>
class CSizedBufferROT
{
public:
    // Empty, owning nothing.
    CSizedBufferROT() = default;
    // A view of borrowed elements (owns clear).
    CSizedBufferROT(const T* data, unsigned int size) : m_data(const_cast<T*>(data)), m_size(data ? size : 0) {}
    CSizedBufferROT(const CSizedBufferROT&) = delete;
    CSizedBufferROT& operator=(const CSizedBufferROT&) = delete;
    virtual ~CSizedBufferROT() { Free(); }

    virtual const T* GetData() const { return m_data; }
    virtual const T* Data() const { return GetData(); }
    // Nothing of a view is writable.
    virtual T* GetWriteData() { return nullptr; }
    virtual T* WriteData() { return GetWriteData(); }
    // A view cannot allocate.
    virtual bool Allocate(unsigned int) { return false; }
    virtual bool Reallocate(unsigned int) { return false; }
    // Frees an owned block; the buffer is then empty.
    virtual void Release()
    {
        if (m_owns) {
            Free();
            m_data = nullptr;
            m_size = 0;
        }
    }
    // Releases, then takes the three values.
    virtual bool Attach(T* data, unsigned int size, bool owns)
    {
        Release();
        m_data = data;
        m_size = data ? size : 0;
        m_owns = owns;
        return true;
    }
    // Hands the block (and its size) to the caller, who frees it when it was
    // owned; the buffer is left empty. A view is left owning nothing.
    virtual T* Detach(unsigned int* size)
    {
        T* data = m_data;
        if (size)
            *size = m_size;
        m_data = nullptr;
        m_size = 0;
        m_owns = false;
        return data;
    }

    unsigned int GetSize() const { return m_size; }
    unsigned int Size() const { return m_size; }
    bool IsOwner() const { return m_owns; }

protected:
    void Free()
    {
        if (m_owns && m_data)
            Allocator::Free(m_data);
    }

    T* m_data = nullptr;
    unsigned int m_size = 0;
    unsigned char m_owns = 0;
};

template <class T, class Allocator>
class CSizedBufferT : public CSizedBufferROT<T, Allocator>
{
    using Base = CSizedBufferROT<T, Allocator>;

public:
    // Empty, ready to allocate (owns set).
    CSizedBufferT() { this->m_owns = 1; }
    ~CSizedBufferT() override = default;

    T* GetWriteData() override { return this->m_data; }

    // New content of n elements (the old content is not kept, but a shrink is
    // done in place when it can be). False for a borrowed block or when the
    // memory cannot be had (the old block then stays).
    bool Allocate(unsigned int count) override
    {
        if (!this->m_owns)
            return false;
        if (count < this->m_size && Reallocate(count))
            return true;
        if (count == 0) {
            this->Release();
            return true;
        }
        T* fresh = Allocator::Allocate(count);
        if (!fresh)
            return false;
        this->Release();
        this->m_data = fresh;
        this->m_size = count;
        return true;
    }
    // Resizes keeping the content. False (block unchanged) for a borrowed
    // block or when the memory cannot be had.
    bool Reallocate(unsigned int count) override
    {
        if (!this->m_owns)
            return false;
        if (count == 0) {
            this->Release();
            return true;
        }
        T* resized = this->m_data ? Allocator::Reallocate(this->m_data, count) : Allocator::Allocate(count);
        if (!resized)
            return false;
        this->m_data = resized;
        this->m_size = count;
        return true;
    }
    // As the view's, but the buffer stays able to allocate (owns set).
    T* Detach(unsigned int* size) override
    {
        T* data = Base::Detach(size);
        this->m_owns = 1;
        return data;
    }
};

using CSizedBufferROByte = CSizedBufferROT<unsigned char, QorAllocatorCRT<unsigned char>>;
using CSizedBufferByte = CSizedBufferT<unsigned char, QorAllocatorCRT<unsigned char>>;
