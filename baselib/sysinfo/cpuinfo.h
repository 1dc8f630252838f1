#pragma once
// CCPUInfo: the processor's identification, read once per process with the
// cpuid instruction: vendor, brand string and the instruction-set feature
// bits. On processors without cpuid (not x86) nothing is captured: the texts
// are empty and every feature query is false.
#include <array>
#include <vector>

#include "platform/cstring.h"
#include "platform/wintypes.h"

class CCPUInfo
{
public:
    // 1 once the capture has run.
    static int Init();
    static CString Vendor() { return GetInfo().m_strVendor; }
    static CString Brand() { return GetInfo().m_strBrand; }

    static bool SSE3() { return Bit(GetInfo().m_f1_ECX, 0); }
    static bool PCLMULQDQ() { return Bit(GetInfo().m_f1_ECX, 1); }
    static bool MONITOR() { return Bit(GetInfo().m_f1_ECX, 3); }
    static bool SSSE3() { return Bit(GetInfo().m_f1_ECX, 9); }
    static bool FMA() { return Bit(GetInfo().m_f1_ECX, 12); }
    static bool CMPXCHG16B() { return Bit(GetInfo().m_f1_ECX, 13); }
    static bool SSE41() { return Bit(GetInfo().m_f1_ECX, 19); }
    static bool SSE42() { return Bit(GetInfo().m_f1_ECX, 20); }
    static bool MOVBE() { return Bit(GetInfo().m_f1_ECX, 22); }
    static bool POPCNT() { return Bit(GetInfo().m_f1_ECX, 23); }
    static bool AES() { return Bit(GetInfo().m_f1_ECX, 25); }
    static bool XSAVE() { return Bit(GetInfo().m_f1_ECX, 26); }
    static bool OSXSAVE() { return Bit(GetInfo().m_f1_ECX, 27); }
    static bool AVX() { return Bit(GetInfo().m_f1_ECX, 28); }
    static bool F16C() { return Bit(GetInfo().m_f1_ECX, 29); }
    static bool RDRAND() { return Bit(GetInfo().m_f1_ECX, 30); }

    static bool MSR() { return Bit(GetInfo().m_f1_EDX, 5); }
    static bool CX8() { return Bit(GetInfo().m_f1_EDX, 8); }
    static bool SEP() { return Bit(GetInfo().m_f1_EDX, 11); }
    static bool CMOV() { return Bit(GetInfo().m_f1_EDX, 15); }
    static bool CLFSH() { return Bit(GetInfo().m_f1_EDX, 19); }
    static bool MMX() { return Bit(GetInfo().m_f1_EDX, 23); }
    static bool FXSR() { return Bit(GetInfo().m_f1_EDX, 24); }
    static bool SSE() { return Bit(GetInfo().m_f1_EDX, 25); }
    static bool SSE2() { return Bit(GetInfo().m_f1_EDX, 26); }

    static bool FSGSBASE() { return Bit(GetInfo().m_f7_EBX, 0); }
    static bool BMI1() { return Bit(GetInfo().m_f7_EBX, 3); }
    static bool HLE() { return GetInfo().m_bIntel && Bit(GetInfo().m_f7_EBX, 4); }
    static bool AVX2() { return Bit(GetInfo().m_f7_EBX, 5); }
    static bool BMI2() { return Bit(GetInfo().m_f7_EBX, 8); }
    static bool ERMS() { return Bit(GetInfo().m_f7_EBX, 9); }
    static bool INVPCID() { return Bit(GetInfo().m_f7_EBX, 10); }
    static bool RTM() { return GetInfo().m_bIntel && Bit(GetInfo().m_f7_EBX, 11); }
    static bool AVX512F() { return Bit(GetInfo().m_f7_EBX, 16); }
    static bool RDSEED() { return Bit(GetInfo().m_f7_EBX, 18); }
    static bool ADX() { return Bit(GetInfo().m_f7_EBX, 19); }
    static bool AVX512PF() { return Bit(GetInfo().m_f7_EBX, 26); }
    static bool AVX512ER() { return Bit(GetInfo().m_f7_EBX, 27); }
    static bool AVX512CD() { return Bit(GetInfo().m_f7_EBX, 28); }
    static bool SHA() { return Bit(GetInfo().m_f7_EBX, 29); }

    static bool PREFETCHWT1() { return Bit(GetInfo().m_f7_ECX, 0); }

    static bool LAHF() { return Bit(GetInfo().m_f81_ECX, 0); }
    static bool LZCNT() { return GetInfo().m_bIntel && Bit(GetInfo().m_f81_ECX, 5); }
    static bool ABM() { return GetInfo().m_bAMD && Bit(GetInfo().m_f81_ECX, 5); }
    static bool SSE4a() { return GetInfo().m_bAMD && Bit(GetInfo().m_f81_ECX, 6); }
    static bool XOP() { return GetInfo().m_bAMD && Bit(GetInfo().m_f81_ECX, 11); }
    static bool TBM() { return GetInfo().m_bAMD && Bit(GetInfo().m_f81_ECX, 21); }

    static bool SYSCALL() { return GetInfo().m_bIntel && Bit(GetInfo().m_f81_EDX, 11); }
    static bool MMXEXT() { return GetInfo().m_bAMD && Bit(GetInfo().m_f81_EDX, 22); }
    static bool RDTSCP() { return GetInfo().m_bIntel && Bit(GetInfo().m_f81_EDX, 27); }
    static bool _3DNOWEXT() { return GetInfo().m_bAMD && Bit(GetInfo().m_f81_EDX, 30); }
    static bool _3DNOW() { return GetInfo().m_bAMD && Bit(GetInfo().m_f81_EDX, 31); }

    // The captured data. Register sets are EAX, EBX, ECX, EDX.
    struct InstructionSet_Internal {
        using Registers = std::array<DWORD, 4>;
        // Where the words come from; the default issues the instruction.
        using CpuidFunction = Registers (*)(DWORD leaf, DWORD subLeaf);

        int m_nIds = 0;
        int m_nExIds = 0;
        CString m_strVendor;
        CString m_strBrand;
        BYTE m_bIntel = 0;
        BYTE m_bAMD = 0;
        DWORD m_f1_ECX = 0;
        DWORD m_f1_EDX = 0;
        DWORD m_f7_EBX = 0;
        DWORD m_f7_ECX = 0;
        DWORD m_f81_ECX = 0;
        DWORD m_f81_EDX = 0;
        std::vector<Registers> m_data;
        std::vector<Registers> m_extdata;

        // Runs the capture steps with `cpuid` (exposed so that the steps can
        // be checked against processors other than this one).
        void Capture(CpuidFunction cpuid);
    };

    static const InstructionSet_Internal& GetCaptured() { return GetInfo(); }

private:
    static bool Bit(DWORD word, int bit) { return ((word >> bit) & 1u) != 0; }
    static const InstructionSet_Internal& GetInfo();

    static int m_bInit;
    static InstructionSet_Internal m_CPU_Rep;
};
