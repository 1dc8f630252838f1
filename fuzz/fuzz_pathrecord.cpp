// Storage-path records read from untrusted bytes: one record from a buffer,
// a list of records, the hexadecimal text form, and folder and file texts.
// Nothing may crash or allocate beyond what the bytes back; a path that was
// read must store and read back to the same path, and the text form of the
// same bytes must read exactly as the buffer does.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "baselib/buffers/smartbuffer.h"
#include "baselib/paths/qorpathutil.h"

namespace {

CSmartBufferPtr BufferOf(const std::uint8_t* data, std::size_t size)
{
    auto* copy = static_cast<unsigned char*>(std::malloc(size ? size : 1));
    if (copy == nullptr)
        std::abort();
    if (size != 0)
        std::memcpy(copy, data, size);
    return CSmartBufferPtr(new CSmartBuffer(0, copy, static_cast<int>(size)));
}

void CheckRoundTrip(const std::shared_ptr<CQorPath>& path)
{
    CSmartBufferPtr stored(new CSmartBuffer());
    if (CQorPathUtil::Save(stored.get(), path).IsFailed())
        std::abort();
    std::shared_ptr<CQorPath> again;
    if (CQorPathUtil::Load(stored.get(), again).IsFailed() || !CQorPathUtil::SamePath(path, again))
        std::abort();
    if (stored->GetReadPointer() != stored->GetUsedSize())
        std::abort();
}

void FuzzOne(const std::uint8_t* data, std::size_t size)
{
    std::shared_ptr<CQorPath> path;
    CSmartBufferPtr buffer = BufferOf(data, size);
    const CQorError fromBuffer = CQorPathUtil::Load(buffer.get(), path);
    if (buffer->GetReadPointer() < 0 || buffer->GetReadPointer() > buffer->GetUsedSize())
        std::abort();
    if (fromBuffer.IsSuccess())
        CheckRoundTrip(path);

    // The same bytes as hexadecimal text read the same way.
    static const wchar_t digits[] = L"0123456789abcdef";
    std::wstring hex;
    hex.reserve(2 * size);
    for (std::size_t i = 0; i < size; ++i) {
        hex.push_back(digits[data[i] >> 4]);
        hex.push_back(digits[data[i] & 0xF]);
    }
    std::shared_ptr<CQorPath> fromTextPath;
    const CQorError fromText = CQorPathUtil::Load(CString(hex), fromTextPath);
    if (fromText.IsSuccess() != fromBuffer.IsSuccess())
        std::abort();
    if (fromText.IsSuccess() && !CQorPathUtil::SamePath(path, fromTextPath))
        std::abort();

    // A list.
    CArray<std::shared_ptr<CQorPath>> paths;
    CSmartBufferPtr listBuffer = BufferOf(data, size);
    CQorPathUtil::Load(listBuffer.get(), paths);
    for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
        if (!paths[i])
            std::abort();
        CheckRoundTrip(paths[i]);
    }

    // The bytes as raw text (one character a byte): a text form that may be
    // malformed, and folder and file texts.
    std::wstring raw(data, data + size);
    std::shared_ptr<CQorPath> fromRaw;
    CQorPathUtil::Load(CString(raw), fromRaw);
    std::shared_ptr<CQorPath> folder;
    if (CQorPathUtil::FromString(CString(raw), folder).IsSuccess()) {
        if (!folder || folder->Display() != CString(raw))
            std::abort();
        CheckRoundTrip(folder);
    }
    boost::intrusive_ptr<CFileName2> file = CFileName2::FromString(CString(raw));
    if (file && !file->GetPath())
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Records longer than this say nothing new and only slow the search.
    if (size > 1 << 16)
        return 0;
    FuzzOne(data, size);
    return 0;
}
