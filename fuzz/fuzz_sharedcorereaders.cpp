// The shared core's readers of outside bytes: the first byte picks one, the
// rest is its input. Archives (database settings, interfaces, workforce
// parameters) come from the database; texts (the server description, the
// workforce parameters message) and JSON from the server. No input may
// crash, hang or allocate beyond what the bytes back.
#include <cstdint>
#include <string>
#include <vector>

#include "baselib/security/jsonhelpers.h"
#include "baselib/sysinfo/separators.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/textconv.h"
#include "sharedcore/framework/jsonconversion.h"
#include "sharedcore/framework/workforceparams.h"
#include "sharedcore/framework/zundbsettings.h"
#include "sharedcore/framework/zunhelpers.h"
#include "sharedcore/framework/zunserverdesc.h"
#include "fuzz_archive.h"

namespace {

using fuzzarchive::ReadThenWrite;

void FuzzArchive(int kind, const std::vector<BYTE>& bytes)
{
    std::vector<BYTE> copy = bytes;
    CMemFile file(copy.empty() ? nullptr : copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    try {
        switch (kind) {
        case 0: { CZunDBSettings o; ReadThenWrite(ar, o); break; }
        case 1: { T_NetInterf o; ReadThenWrite(ar, o); break; }
        case 2: { CWorkforceClientParams o; ReadThenWrite(ar, o); break; }
        default: { CZunWorkforceServerParams o; ReadThenWrite(ar, o); break; }
        }
    } catch (CException* e) {
        e->Delete();
    }
    ar.Abort();
}

void Fuzz(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return;
    const std::vector<BYTE> bytes(data + 1, data + size);
    const std::string utf8(bytes.begin(), bytes.end());
    const CString text(platform::Utf8ToWide(utf8).c_str());
    switch (data[0] % 8) {
    case 4: {
        T_ZunServer server;
        if (server.ParseFromString(text)) {
            T_ZunServer again;
            again.ParseFromString(server.FormatAsString());
        }
        break;
    }
    case 5: {
        CWorkforceClientParams params;
        CSockAddr address;
        params.ParseMessage2(text, GetSeparator2W(), address);
        break;
    }
    case 6: {
        JSONVALUE value;
        if (Json::FromString(utf8, value)) {
            CQorTime time;
            _json_conversion_type<CQorTime>::JsonToValue(value, time);
            T_BindingEntity entity;
            _json_conversion_type<T_BindingEntity>::JsonToValue(value, entity);
        }
        break;
    }
    case 7: {
        const int split = text.Find(L'\n');
        if (split >= 0)
            CheckExpPattern(text.Left(split), text.Mid(split + 1), TRUE);
        break;
    }
    default:
        FuzzArchive(data[0] % 8, bytes);
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz(data, size);
    return 0;
}
