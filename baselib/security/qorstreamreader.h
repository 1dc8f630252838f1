#pragma once
// The byte source of the HTTP parser: read, peek, and read or peek up to a
// delimiter. CQorStreamReaderBuff reads a CSmartBuffer of received bytes (the
// unread bytes lie between its read and write positions); CQorStreamReaderSSL
// reads the decrypted bytes of a CSSLConnection.
//
// Read/Peek: a byte count, or -1 when the reader has no source. Line
// operations: above 0 the delimiter was found, 0 not yet, below 0 no source.
#include <memory>
#include <string>

#include <boost/intrusive_ptr.hpp>

#include "baselib/buffers/smartbuffer.h"

class CSSLConnection;

class CQorStreamReader
{
public:
    virtual unsigned int Read(unsigned char* buffer, unsigned int count);
    virtual int Read(unsigned char* buffer, int count) = 0;
    virtual unsigned int Peek(unsigned char* buffer, unsigned int count);
    virtual int Peek(unsigned char* buffer, int count) = 0;
    virtual int ReadLine(std::string& line, const std::string& delimiter, int maxBytes) = 0;
    virtual int PeekLine(std::string& line, const std::string& delimiter, int maxBytes) = 0;
    virtual bool EOB() = 0;

protected:
    // Owned through the concrete type only.
    ~CQorStreamReader() = default;
};

class CQorStreamReaderBuff : public CQorStreamReader
{
public:
    explicit CQorStreamReaderBuff(boost::intrusive_ptr<CSmartBuffer> buffer) : m_buffer(std::move(buffer)) {}
    using CQorStreamReader::Peek;
    using CQorStreamReader::Read;
    int Read(unsigned char* buffer, int count) override;
    int Peek(unsigned char* buffer, int count) override;
    int ReadLine(std::string& line, const std::string& delimiter, int maxBytes) override;
    int PeekLine(std::string& line, const std::string& delimiter, int maxBytes) override;
    bool EOB() override;

private:
    boost::intrusive_ptr<CSmartBuffer> m_buffer;
};

class CQorStreamReaderSSL : public CQorStreamReader
{
public:
    explicit CQorStreamReaderSSL(std::shared_ptr<CSSLConnection> connection) : m_connection(std::move(connection)) {}
    using CQorStreamReader::Peek;
    using CQorStreamReader::Read;
    // Without a connection these answer -1 (nothing read), like the buffer
    // reader without a buffer, never a count that was not read.
    int Read(unsigned char* buffer, int count) override;
    int Peek(unsigned char* buffer, int count) override;
    int ReadLine(std::string& line, const std::string& delimiter, int maxBytes) override;
    int PeekLine(std::string& line, const std::string& delimiter, int maxBytes) override;
    bool EOB() override;

private:
    std::shared_ptr<CSSLConnection> m_connection;
};
