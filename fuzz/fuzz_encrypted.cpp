// Encrypted forms read from files and settings: the header of a ".qorenc"
// file and the hex text of encrypted strings. Nothing may crash or read past
// its input; a header that reads writes back to an image that reads to the
// same header; an encrypted string that decodes, once written again with its
// own code page, decodes to the same text and code page from then on.
//
// Input: byte 0 picks the key bytes' seed and the form; the rest is the data.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "baselib/security/qorcipher.h"
#include "baselib/security/qorencryptfile.h"
#include "baselib/security/stringenc.h"

namespace {

void CheckHeader(const unsigned char* data, std::size_t size)
{
    CQorEncryptHeader header;
    if (header.Read(data, size).IsFailed())
        return;
    std::string image;
    header.Write(image);
    CQorEncryptHeader again;
    if (again.Read(reinterpret_cast<const unsigned char*>(image.data()), image.size()).IsFailed())
        std::abort();
    std::string second;
    again.Write(second);
    if (second != image)
        std::abort();
}

template <typename Key>
void CheckString(const Key& key, const CStringA& hex, int (CStringEnc::*decrypt)(const Key&, const CStringA&),
                 int (CStringEnc::*encrypt)(const Key&, CStringA&, UINT) const)
{
    CStringEnc value;
    if ((value.*decrypt)(key, hex) == 0)
        return;
    // One round settles what the bytes decode to; after that the form is stable.
    CStringA first;
    if ((value.*encrypt)(key, first, static_cast<UINT>(-1)) == 0)
        return;
    CStringEnc settled;
    if ((settled.*decrypt)(key, first) == 0)
        std::abort();
    CStringA second;
    if ((settled.*encrypt)(key, second, static_cast<UINT>(-1)) == 0)
        std::abort();
    CStringEnc last;
    if ((last.*decrypt)(key, second) == 0)
        std::abort();
    if (last.GetText() != settled.GetText() || last.GetCodePage() != settled.GetCodePage())
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const unsigned selector = data[0];
    const unsigned char* rest = data + 1;
    const std::size_t restSize = size - 1;

    CheckHeader(rest, restSize);

    QOR_KEY_ENC<8> key8;
    QOR_KEY_ENC<16> key16;
    for (int i = 0; i < 16; ++i) {
        const BYTE b = static_cast<BYTE>(selector * 37u + static_cast<unsigned>(i) * 11u);
        if (i < 8)
            key8.key[i] = b;
        key16.key[i] = b;
    }
    const CStringA hex(std::string(reinterpret_cast<const char*>(rest), restSize));
    CheckString(key8, hex, &CStringEnc::DESDecrypt8From, &CStringEnc::DESEncrypt8To);
    CheckString(key16, hex, &CStringEnc::DESDecrypt16From, &CStringEnc::DESEncrypt16To);

    CStringA plain;
    QorDecryptDataStrDES(key8.key, hex, plain);
    CString text;
    CStringEnc::DESDecrypt16(key16, hex, text);
    return 0;
}
