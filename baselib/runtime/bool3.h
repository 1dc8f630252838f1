#pragma once
// BOOL3: a one-byte boolean with a third value for "not set, undecided or
// mixed" (a setting never given, a selection whose members disagree).
#include <cstdint>

enum bool3 : std::uint8_t {
    bool3_false = 0,
    bool3_true = 1,
    bool3_undefined = 2,
};

class BOOL3
{
public:
    constexpr BOOL3() noexcept : m_value(bool3_undefined) {}
    constexpr BOOL3(bool3 v) noexcept : m_value(v) {}
    constexpr BOOL3(const BOOL3&) noexcept = default;
    constexpr BOOL3(BOOL3&&) noexcept = default;
    constexpr BOOL3& operator=(const BOOL3&) noexcept = default;
    constexpr BOOL3& operator=(BOOL3&&) noexcept = default;

    constexpr bool operator==(bool3 v) const noexcept { return m_value == v; }
    constexpr bool operator!=(bool3 v) const noexcept { return m_value != v; }
    constexpr bool operator==(const BOOL3& other) const noexcept { return m_value == other.m_value; }
    constexpr bool operator!=(const BOOL3& other) const noexcept { return m_value != other.m_value; }

    constexpr operator bool3() const noexcept { return m_value; }
    constexpr bool3 value() const noexcept { return m_value; }

private:
    bool3 m_value;
};

static_assert(sizeof(BOOL3) == 1, "BOOL3 is one byte");
