// The update description as it arrives from outside: an update manifest
// (text form, and the signed form checked with a fixed key), and an update
// configuration read from a property-bag file and merged. Nothing may crash,
// throw or allocate beyond what the bytes back.
//
// Input: byte 0 chooses the reader (even: manifest, odd: configuration);
// the rest is the text or the file's bytes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "autoupdate/common/qorupdatedata.h"
#include "autoupdate/common/updatemanifest.h"
#include "corevalues/values/qorpropertybag.h"
#include "platform/archive.h"
#include "platform/file.h"

namespace {

const char* const kPublicKey =
    "-----BEGIN PUBLIC KEY-----\n"
    "MCowBQYDK2VwAyEAB3GWczOwwlc+rGfhQU5+MZnHJyFj0oAM2LeczxMQbDc=\n"
    "-----END PUBLIC KEY-----\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    if ((data[0] & 1) == 0) {
        CUpdateManifest manifest;
        if (manifest.Parse(text).IsSuccess()) {
            const std::string again = manifest.Serialize();
            CUpdateManifest reread;
            if (reread.Parse(again).IsFailed() || reread.Serialize() != again)
                __builtin_trap();
        }
        CUpdateManifest checked;
        checked.LoadSigned(text, kPublicKey);
        return 0;
    }
    std::vector<BYTE> bytes(data + 1, data + size);
    CMemFile file(bytes.empty() ? nullptr : bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    boost::intrusive_ptr<CQorPropertyBag> bag = LoadQorPropertyBag(ar);
    ar.Abort();
    if (!bag)
        return 0;
    CQorUpdateData configuration;
    CQorPropertyBag* section = bag->FindSubSection(CString(L"Update Data"));
    configuration.Merge(section != nullptr ? boost::intrusive_ptr<CQorPropertyBag>(section) : bag);
    for (int i = 0; i < configuration.GetNbApplication(); ++i) {
        boost::intrusive_ptr<CUpdateApplication> application = configuration.GetApplication(i);
        for (int k = 0; k < application->GetNbFileModule(); ++k)
            application->GetFileModule(k)->GetUAC();
    }
    return 0;
}
