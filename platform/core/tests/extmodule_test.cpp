// Extension-library records: the chain of libraries their entry points make.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/extmodule.h"

namespace {

bool InChain(const CDynLinkLibrary* lib)
{
    auto chain = CDynLinkLibrary::Chain();
    return std::find(chain.begin(), chain.end(), lib) != chain.end();
}

TEST(ExtensionModule, AnEntryPointChainsItsLibraryAndTermRemovesIt)
{
    AFX_EXTENSION_MODULE none{};
    EXPECT_FALSE(AfxInitExtensionModule(none, nullptr));
    EXPECT_FALSE(none.bInitialized);

    AFX_EXTENSION_MODULE a{}, b{};
    auto* moduleA = reinterpret_cast<HMODULE>(0x1000);
    auto* moduleB = reinterpret_cast<HMODULE>(0x2000);
    ASSERT_TRUE(AfxInitExtensionModule(a, moduleA));
    ASSERT_TRUE(AfxInitExtensionModule(b, moduleB));
    EXPECT_TRUE(a.bInitialized);
    auto* libA = new CDynLinkLibrary(a);
    auto* libB = new CDynLinkLibrary(b, TRUE);
    EXPECT_EQ(libA->m_hModule, moduleA);
    EXPECT_TRUE(libB->m_bSystem);
    EXPECT_TRUE(libA->IsKindOf(RUNTIME_CLASS(CDynLinkLibrary)));
    auto chain = CDynLinkLibrary::Chain();
    ASSERT_GE(chain.size(), 2u);
    EXPECT_EQ(chain[0], libB);  // newest first
    EXPECT_EQ(chain[1], libA);

    AfxTermExtensionModule(a);
    EXPECT_FALSE(a.bInitialized);
    EXPECT_FALSE(InChain(libA));
    EXPECT_TRUE(InChain(libB));
    delete libB;
    EXPECT_FALSE(InChain(libB));
    AfxTermExtensionModule(b);  // nothing left of it: harmless
}

}  // namespace
