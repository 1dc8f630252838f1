// The agent's phone book: trimmed entries, look-ups by name (any case) and
// by number (exact), removal and update per agent.
#include <gtest/gtest.h>

#include "sharedcore/entities/phonebook.h"

TEST(PhoneBook, EntriesAndLookUps)
{
    CAgendaNameArray book;
    EXPECT_EQ(book.TryAddInArray(L"   ", L"555", 7), -1);
    EXPECT_EQ(book.TryAddInArray(L" Anna ", L" +44 20 ", 7), 0);
    EXPECT_EQ(book.TryAddInArray(L"Anna", L"+44 20", 7), 1) << "duplicates are held";
    EXPECT_STREQ(book[0].FormatForDisplay().GetString(), L"Anna(+44 20)");
    EXPECT_TRUE(book[0] == CAgendaName(L"ANNA", L"+44 20", 9));

    CString phone = L"old";
    EXPECT_TRUE(book.FindPhoneByName(phone, L"anna", 7));
    EXPECT_STREQ(phone.GetString(), L"+44 20");
    EXPECT_FALSE(book.FindPhoneByName(phone, L"anna", 8));
    EXPECT_TRUE(phone.IsEmpty());
    book.TryAddInArray(L"Ben", L"ext-A", 7);
    CAgendaName found;
    EXPECT_FALSE(book.FindPhone(L"EXT-a", found));
    EXPECT_TRUE(book.FindPhone(L"ext-A", found));
    EXPECT_STREQ(found.GetName().GetString(), L"Ben");

    EXPECT_FALSE(book.UpdateContact(L"Ben", L"", 7, L"Benjamin"));
    EXPECT_TRUE(book.UpdateContact(L"ben", L"ext-B", 7, L"Benjamin"));
    EXPECT_STREQ(book[2].GetName().GetString(), L"Benjamin");
    EXPECT_FALSE(book.DeleteEntry(L"Anna", 8));
    EXPECT_TRUE(book.DeleteEntry(L"ANNA", 7));
    EXPECT_EQ(book.GetSize(), 2);
}
