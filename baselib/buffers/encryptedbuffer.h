#pragma once
// Protected text inside socket packets and server-link messages: the text in
// a code page (the system uses UTF-8), one zero byte, zero bytes up to a
// multiple of 8, all DES-encrypted in ECB mode with the caller's key. The
// whole used size of the buffer is cipher text; there is no length prefix.
#include <boost/intrusive_ptr.hpp>

#include "baselib/buffers/smartbuffer.h"
#include "baselib/security/qorcipher.h"
#include "platform/cstring.h"

// A new buffer (granularity 4096) owning the cipher text: used size =
// allocated size = its length, both pointers 0. Null when nothing could be
// encrypted (no memory).
boost::intrusive_ptr<CSmartBuffer> CreateEncryptedBufferFromString(const QOR_KEY_ENC<8>& key, const CStringW& text,
                                                                   unsigned int codePage);

// The text of `length` cipher bytes, up to the first zero byte after
// decryption. A length that is not a whole number of 8-byte blocks (or is
// negative) gives an empty string.
CStringW CreateStringFromEncryptedBuffer(const QOR_KEY_ENC<8>& key, const unsigned char* data, int length,
                                         unsigned int codePage);
