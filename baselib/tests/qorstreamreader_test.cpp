#include "baselib/security/qorstreamreader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

boost::intrusive_ptr<CSmartBuffer> Buffer(const std::string& bytes)
{
    boost::intrusive_ptr<CSmartBuffer> b(new CSmartBuffer(4096));
    b->Write(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    return b;
}

TEST(QorStreamReaderBuff, LinesAreFoundWholeAndConsumedOnlyByReadLine)
{
    CQorStreamReaderBuff reader(Buffer("ab\r\ncd"));
    std::string line = "old";
    EXPECT_EQ(reader.PeekLine(line, "\r\n\r\n", 0), 0);
    EXPECT_EQ(line, "old");
    // The delimiter starts inside the window but ends outside it.
    EXPECT_EQ(reader.PeekLine(line, "\r\n", 3), 0);
    EXPECT_EQ(reader.PeekLine(line, "\r\n", 4), 4);
    EXPECT_EQ(line, "ab");
    EXPECT_EQ(reader.ReadLine(line, "\r\n", 0), 4);
    EXPECT_EQ(line, "ab");
    unsigned char b[8] = {};
    EXPECT_EQ(reader.Peek(b, 8), 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b), 2), "cd");
    EXPECT_FALSE(reader.EOB());
    EXPECT_EQ(reader.Read(b, 8), 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b), 2), "cd");
    EXPECT_TRUE(reader.EOB());
    EXPECT_EQ(reader.Read(b, 8), 0);
    EXPECT_EQ(reader.Read(b, 8u), 0u);
}

TEST(QorStreamReaderBuff, HeaderWithoutFinalEmptyLineIsNotComplete)
{
    CQorStreamReaderBuff reader(Buffer("GET / HTTP/1.1\r\nHost: a\r\n"));
    std::string line = "x";
    EXPECT_EQ(reader.PeekLine(line, "\r\n\r\n", 0), 0);
    EXPECT_EQ(line, "x");
    CQorStreamReaderBuff whole(Buffer("GET / HTTP/1.1\r\nHost: a\r\n\r\nbody"));
    EXPECT_EQ(whole.ReadLine(line, "\r\n\r\n", 0), 27);
    EXPECT_EQ(line, "GET / HTTP/1.1\r\nHost: a");
    unsigned char b[4];
    EXPECT_EQ(whole.Read(b, 4), 4);
}

TEST(QorStreamReader, WithoutSourceNothingIsRead)
{
    CQorStreamReaderBuff buff(nullptr);
    CQorStreamReaderSSL ssl(nullptr);
    unsigned char b[4];
    std::string line;
    for (CQorStreamReader* r : {static_cast<CQorStreamReader*>(&buff), static_cast<CQorStreamReader*>(&ssl)}) {
        EXPECT_EQ(r->Read(b, 4), -1);
        EXPECT_EQ(r->Peek(b, 4), -1);
        EXPECT_LT(r->ReadLine(line, "\n", 0), 0);
        EXPECT_LT(r->PeekLine(line, "\n", 0), 0);
        EXPECT_TRUE(r->EOB());
    }
}

} // namespace
