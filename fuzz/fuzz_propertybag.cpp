// Property bags read from untrusted bytes (socket messages, settings files,
// registry blobs): loading a tree from an archive must never crash, throw
// or allocate beyond what the bytes back, and a tree that was read must
// store into bytes that read back. One store and read may still change a
// value's kind where the registry builds another class for its id (a stored
// percent comes back as a double); from then on the bytes must be stable.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "corevalues/values/qorlogonusersection.h"
#include "corevalues/values/qorpropertybag.h"
#include "corevalues/values/qorvalueconstructor.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"

namespace {

boost::intrusive_ptr<CQorPropertyBag> Load(const std::uint8_t* data, std::size_t size)
{
    std::vector<BYTE> bytes(data, data + size);
    CMemFile file(bytes.empty() ? nullptr : bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    boost::intrusive_ptr<CQorPropertyBag> bag = LoadQorPropertyBag(ar);
    ar.Abort();
    return bag;
}

std::vector<BYTE> Store(CQorPropertyBag& bag)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        if (bag.Save(ar).IsFailed())
            std::abort();
        ar.Close();
    }
    std::vector<BYTE> out(static_cast<std::size_t>(file.GetLength()));
    file.SeekToBegin();
    if (!out.empty())
        file.Read(out.data(), static_cast<UINT>(out.size()));
    return out;
}

// Walks the tree through the read-only interface the rest of the system uses.
void Touch(const CQorPropertyBag& bag)
{
    for (int i = 0; i < bag.GetNrProperties(); ++i) {
        const CQorProperty* p = bag.GetPropertyByIdx(i);
        CString text;
        p->GetStringValue(text);
        bag.GetIntValueDef(p->GetPropertyID(), 0);
        CArray<int> ints;
        bag.GetIntArrayValue(p->GetPropertyID(), ints);
        if (const CQorValue* v = p->GetPropValue())
            v->GetStringValueW();
    }
    for (int i = 0; i < bag.GetNrSubsections(); ++i)
        Touch(*bag.GetSubsectionByIdx(i));
    if (auto* login = dynamic_cast<const CQorLogonUserSection*>(&bag))
        login->GetPassword();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = [] {
        QorRegisterPropertyTypes(CQorValueConstructor::GetInstance());
        return true;
    }();
    (void)registered;

    boost::intrusive_ptr<CQorPropertyBag> bag = Load(data, size);
    if (!bag)
        return 0;
    Touch(*bag);
    if (!bag->ClonePropertyBag(nullptr))
        std::abort();

    const std::vector<BYTE> first = Store(*bag);
    boost::intrusive_ptr<CQorPropertyBag> again = Load(first.data(), first.size());
    if (!again)
        std::abort();
    const std::vector<BYTE> second = Store(*again);
    boost::intrusive_ptr<CQorPropertyBag> third = Load(second.data(), second.size());
    if (!third || Store(*third) != second)
        std::abort();
    return 0;
}
