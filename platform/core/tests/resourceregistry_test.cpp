#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/resourceregistry.h"

namespace {

namespace res = platform::resources;

constexpr UINT kType = 5;

TEST(ResourceRegistry, TypedResourcesByIdNameAndLanguage)
{
    const HINSTANCE module = res::RegisterModule("registry_test_typed");
    auto first = std::make_shared<int>(1);
    auto second = std::make_shared<int>(2);
    auto named = std::make_shared<int>(3);
    res::AddObject(module, kType, 10, nullptr, 1033, first);
    res::AddObject(module, kType, 10, nullptr, 1033, second);  // the first registered wins
    res::AddObject(module, kType, 10, L"NAMED", 1051, named);

    EXPECT_EQ(res::FindObject(module, kType, 10, nullptr, 1033), first.get());
    EXPECT_EQ(res::FindObject(module, kType, 10, nullptr, 1051), nullptr) << "a named one is not found by id";
    EXPECT_EQ(res::FindObject(module, kType, 0, L"NAMED", 1051), named.get());
    EXPECT_EQ(res::FindObject(module, kType, 0, L"NAMED", res::kAnyLanguage), named.get());
    EXPECT_EQ(res::FindObject(module, kType + 1, 10, nullptr, 1033), nullptr);

    // Replacing keeps the replaced one alive for whoever still holds it.
    const int* held = static_cast<const int*>(res::FindObject(module, kType, 10, nullptr, 1033));
    std::weak_ptr<int> watch = first;
    first.reset();
    res::AddObject(module, kType, 10, nullptr, 1033, second, true);
    EXPECT_EQ(res::FindObject(module, kType, 10, nullptr, 1033), second.get());
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(*held, 1);

    // Clearing the tables leaves typed resources alone.
    res::ClearTables(module);
    EXPECT_EQ(res::FindObject(module, kType, 10, nullptr, 1033), second.get());
}

TEST(ResourceRegistry, TablesAndUnknownHandles)
{
    const HINSTANCE module = res::RegisterModule("registry_test_tables");
    EXPECT_EQ(res::RegisterModule("registry_test_tables"), module);
    const res::StringEntry strings[] = {{1, L"one"}, {2, nullptr}, {3, L""}};
    res::AddStrings(module, 1051, strings, 3, res::NullText::Skip);
    res::AddStrings(module, 1033, strings, 3, res::NullText::AsEmpty);
    std::wstring text = L"unchanged";
    EXPECT_FALSE(res::FindString(module, 1051, 2, text));
    EXPECT_EQ(text, L"unchanged");
    EXPECT_TRUE(res::FindString(module, 1033, 2, text));
    EXPECT_EQ(text, L"");
    EXPECT_TRUE(res::FindString(module, 1051, 3, text)) << "an empty text is there, the caller decides";
    EXPECT_EQ(res::StringLanguages(module), (std::vector<WORD>{1051, 1033}));

    res::SetRaw(module, 9, 7, 1033, {1, 2});
    std::vector<BYTE> bytes;
    EXPECT_TRUE(res::FindRaw(module, 9, 7, 1033, bytes));
    EXPECT_EQ(bytes, (std::vector<BYTE>{1, 2}));
    res::ClearTables(module);
    EXPECT_FALSE(res::FindRaw(module, 9, 7, 1033, bytes));
    EXPECT_FALSE(res::FindString(module, 1033, 1, text));
    EXPECT_TRUE(res::StringLanguages(module).empty());

    // Handles that are not modules are ignored, never read.
    for (HINSTANCE bogus : {static_cast<HINSTANCE>(nullptr), reinterpret_cast<HINSTANCE>(0x5E000008),
                            reinterpret_cast<HINSTANCE>(0x7FFFFFF0)}) {
        EXPECT_FALSE(res::IsModule(bogus));
        res::AddStrings(bogus, 1033, strings, 1);
        EXPECT_FALSE(res::FindString(bogus, 1033, 1, text));
        EXPECT_EQ(res::FindObject(bogus, kType, 10, nullptr, res::kAnyLanguage), nullptr);
    }
    EXPECT_TRUE(res::IsModule(module));
}

}  // namespace
