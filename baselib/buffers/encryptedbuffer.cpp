#include "baselib/buffers/encryptedbuffer.h"

#include <cstring>
#include <vector>

#include "baselib/buffers/codepageconvert.h"

boost::intrusive_ptr<CSmartBuffer> CreateEncryptedBufferFromString(const QOR_KEY_ENC<8>& key, const CStringW& text,
                                                                   unsigned int codePage)
{
    const CStringA converted = ConvertToStringA(text, codePage);
    // The terminating zero is part of the plain text.
    const int length = converted.GetLength() + 1;
    BYTE* cipher = nullptr;
    const int size = QorDESEncrypt8(key, reinterpret_cast<const BYTE*>(converted.GetString()), length, &cipher);
    if (size <= 0 || !cipher) {
        std::free(cipher);
        return nullptr;
    }
    return new CSmartBuffer(0, cipher, size, CSmartBuffer::DefaultGranularity);
}

CStringW CreateStringFromEncryptedBuffer(const QOR_KEY_ENC<8>& key, const unsigned char* data, int length,
                                         unsigned int codePage)
{
    if (!data || length <= 0 || length % 8 != 0)
        return CStringW();
    std::vector<unsigned char> plain(static_cast<std::size_t>(length) + 1, 0);
    if (!QorDESDecrypt8NoAlloc(key, data, length, plain.data()))
        return CStringW();
    const auto* text = reinterpret_cast<const char*>(plain.data());
    return ConvertToStringW(text, static_cast<int>(std::strlen(text)), codePage);
}
