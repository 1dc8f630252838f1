#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "baselib/sysinfo/cpuinfo.h"

namespace {

using Registers = CCPUInfo::InstructionSet_Internal::Registers;

// A processor described by its leaves; leaves not listed answer zeros.
struct FakeProcessor {
    std::map<DWORD, Registers> leaves;
};
FakeProcessor* g_fake = nullptr;

Registers FakeCpuid(DWORD leaf, DWORD)
{
    auto it = g_fake->leaves.find(leaf);
    return it == g_fake->leaves.end() ? Registers{} : it->second;
}

DWORD Text4(const char* text)
{
    DWORD v = 0;
    std::memcpy(&v, text, 4);
    return v;
}

// Vendor text is EBX, EDX, ECX.
Registers Leaf0(int highest, const char* vendor)
{
    return {static_cast<DWORD>(highest), Text4(vendor), Text4(vendor + 8), Text4(vendor + 4)};
}

CCPUInfo::InstructionSet_Internal Capture(FakeProcessor& cpu)
{
    g_fake = &cpu;
    CCPUInfo::InstructionSet_Internal info;
    info.Capture(&FakeCpuid);
    g_fake = nullptr;
    return info;
}

}  // namespace

TEST(CPUInfo, ThisMachineHasAPlausibleIdentity)
{
    EXPECT_EQ(CCPUInfo::Init(), 1);
#if defined(__x86_64__) || defined(__i386__)
    const CString vendor = CCPUInfo::Vendor();
    EXPECT_EQ(vendor.GetLength(), 12) << vendor.GetString();
    EXPECT_FALSE(CCPUInfo::Brand().IsEmpty());
    EXPECT_EQ(CCPUInfo::Brand().Find(L'\0'), -1);
    // Every x86-64 processor has these.
    EXPECT_TRUE(CCPUInfo::SSE());
    EXPECT_TRUE(CCPUInfo::SSE2());
    EXPECT_TRUE(CCPUInfo::CMOV());
    const bool intel = vendor == L"GenuineIntel";
    const bool amd = vendor == L"AuthenticAMD";
    EXPECT_EQ(CCPUInfo::GetCaptured().m_bIntel != 0, intel);
    EXPECT_EQ(CCPUInfo::GetCaptured().m_bAMD != 0, amd);
    EXPECT_FALSE(CCPUInfo::LZCNT() && CCPUInfo::ABM());
    EXPECT_EQ(CCPUInfo::GetCaptured().m_data.size(), static_cast<std::size_t>(CCPUInfo::GetCaptured().m_nIds) + 1);
#else
    EXPECT_TRUE(CCPUInfo::Vendor().IsEmpty());
#endif
}

TEST(CPUInfo, VendorBoundFeaturesFollowTheVendor)
{
    struct Case {
        const char* vendor;
        bool lzcnt, abm, syscall, mmxext;
    } cases[] = {
        {"GenuineIntel", true, false, true, false},
        {"AuthenticAMD", false, true, false, true},
        {"HygonGenuine", false, false, false, false},
    };
    for (const Case& c : cases) {
        FakeProcessor cpu;
        cpu.leaves[0] = Leaf0(7, c.vendor);
        cpu.leaves[1] = {0, 0, 0xFFFFFFFF, 0xFFFFFFFF};
        cpu.leaves[7] = {0, 0xFFFFFFFF, 0xFFFFFFFF, 0};
        cpu.leaves[0x80000000u] = {0x80000004u, 0, 0, 0};
        cpu.leaves[0x80000001u] = {0, 0, 1u << 5, (1u << 11) | (1u << 22)};
        const auto info = Capture(cpu);
        EXPECT_EQ(CString(info.m_strVendor), CString(CStringA(c.vendor))) << c.vendor;
        const bool intel = info.m_bIntel != 0, amd = info.m_bAMD != 0;
        EXPECT_EQ(intel && (info.m_f81_ECX >> 5 & 1), c.lzcnt) << c.vendor;
        EXPECT_EQ(amd && (info.m_f81_ECX >> 5 & 1), c.abm) << c.vendor;
        EXPECT_EQ(intel && (info.m_f81_EDX >> 11 & 1), c.syscall) << c.vendor;
        EXPECT_EQ(amd && (info.m_f81_EDX >> 22 & 1), c.mmxext) << c.vendor;
        EXPECT_EQ(info.m_f1_ECX, 0xFFFFFFFFu);
        EXPECT_EQ(info.m_f7_EBX, 0xFFFFFFFFu);
    }
}

TEST(CPUInfo, LowLeavesLeaveWordsAndBrandEmpty)
{
    FakeProcessor cpu;
    cpu.leaves[0] = Leaf0(5, "GenuineIntel");
    cpu.leaves[1] = {0, 0, 0x1, 0x2};
    cpu.leaves[7] = {0, 0xFFFFFFFF, 0xFFFFFFFF, 0};  // beyond the highest leaf
    cpu.leaves[0x80000000u] = {0x80000003u, 0, 0, 0};
    cpu.leaves[0x80000002u] = {Text4("Fake"), Text4(" CPU"), 0, 0};
    const auto info = Capture(cpu);
    EXPECT_EQ(info.m_f1_ECX, 1u);
    EXPECT_EQ(info.m_f1_EDX, 2u);
    EXPECT_EQ(info.m_f7_EBX, 0u);
    EXPECT_EQ(info.m_f7_ECX, 0u);
    EXPECT_TRUE(info.m_strBrand.IsEmpty());
    EXPECT_EQ(info.m_data.size(), 6u);
    EXPECT_EQ(info.m_extdata.size(), 4u);
}

TEST(CPUInfo, BrandIsTheZeroTerminatedExtendedLeaves)
{
    FakeProcessor cpu;
    cpu.leaves[0] = Leaf0(1, "AuthenticAMD");
    cpu.leaves[0x80000000u] = {0x80000004u, 0, 0, 0};
    char brand[48] = "AMD Ryzen 7 PRO 4750U with Radeon Graphics";
    for (int i = 0; i < 3; ++i) {
        Registers r;
        std::memcpy(r.data(), brand + 16 * i, 16);
        cpu.leaves[0x80000002u + static_cast<DWORD>(i)] = r;
    }
    const auto info = Capture(cpu);
    EXPECT_EQ(info.m_strBrand, CString(L"AMD Ryzen 7 PRO 4750U with Radeon Graphics"));
    EXPECT_EQ(info.m_bAMD, 1);
    EXPECT_EQ(info.m_bIntel, 0);
}
