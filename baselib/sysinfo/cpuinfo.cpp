#include "baselib/sysinfo/cpuinfo.h"

#include <cstring>
#include <mutex>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

#include "baselib/runtime/seexception.h"
#include "platform/exceptions.h"

int CCPUInfo::m_bInit = 0;
CCPUInfo::InstructionSet_Internal CCPUInfo::m_CPU_Rep;

namespace {

CCPUInfo::InstructionSet_Internal::Registers MachineCpuid(DWORD leaf, DWORD subLeaf)
{
    CCPUInfo::InstructionSet_Internal::Registers r{};
#if defined(__i386__) || defined(__x86_64__)
    unsigned int a = 0, b = 0, c = 0, d = 0;
    __cpuid_count(leaf, subLeaf, a, b, c, d);
    r = {a, b, c, d};
#else
    (void)leaf;
    (void)subLeaf;
#endif
    return r;
}

// Narrow register bytes up to the first zero, as wide text.
CString RegisterText(const char* bytes, std::size_t count)
{
    std::size_t length = 0;
    while (length < count && bytes[length] != '\0')
        ++length;
    return CString(CStringA(bytes, static_cast<int>(length)));
}

}  // namespace

void CCPUInfo::InstructionSet_Internal::Capture(CpuidFunction cpuid)
{
    Registers r = cpuid(0, 0);
    m_nIds = static_cast<int>(r[0]);
    char vendor[12];
    std::memcpy(vendor, &r[1], 4);
    std::memcpy(vendor + 4, &r[3], 4);
    std::memcpy(vendor + 8, &r[2], 4);
    m_strVendor = RegisterText(vendor, sizeof vendor);

    for (int leaf = 0; leaf <= m_nIds; ++leaf)
        m_data.push_back(cpuid(static_cast<DWORD>(leaf), 0));

    if (m_strVendor == L"GenuineIntel")
        m_bIntel = 1;
    else if (m_strVendor == L"AuthenticAMD")
        m_bAMD = 1;

    if (m_nIds >= 1) {
        m_f1_ECX = m_data[1][2];
        m_f1_EDX = m_data[1][3];
    }
    if (m_nIds >= 7) {
        m_f7_EBX = m_data[7][1];
        m_f7_ECX = m_data[7][2];
    }

    r = cpuid(0x80000000u, 0);
    m_nExIds = static_cast<int>(r[0]);
    // The highest extended leaf compares as unsigned: leaves above it
    // (0x80000000 and up) are negative as signed numbers.
    const DWORD highest = static_cast<DWORD>(m_nExIds) < 0x80000000u ? 0x80000000u : static_cast<DWORD>(m_nExIds);
    // A bogus answer must not make the loop run for billions of leaves.
    const DWORD last = highest - 0x80000000u > 0xFFu ? 0x800000FFu : highest;
    for (DWORD leaf = 0x80000000u; leaf <= last; ++leaf)
        m_extdata.push_back(cpuid(leaf, 0));

    if (highest >= 0x80000001u && m_extdata.size() > 1) {
        m_f81_ECX = m_extdata[1][2];
        m_f81_EDX = m_extdata[1][3];
    }
    if (highest >= 0x80000004u && m_extdata.size() > 4) {
        char brand[48];
        for (int i = 0; i < 3; ++i)
            std::memcpy(brand + 16 * i, m_extdata[2 + static_cast<std::size_t>(i)].data(), 16);
        m_strBrand = RegisterText(brand, sizeof brand);
    }
}

int CCPUInfo::Init()
{
    GetInfo();
    return m_bInit;
}

const CCPUInfo::InstructionSet_Internal& CCPUInfo::GetInfo()
{
    // The first caller captures; every other waits until it has finished.
    static std::once_flag once;
    std::call_once(once, [] {
        m_bInit = 1;
        CSEExceptionSupport translator;
        try {
            m_CPU_Rep.Capture(&MachineCpuid);
        } catch (CException* e) {
            e->Delete();
        } catch (...) {
        }
    });
    return m_CPU_Rep;
}
