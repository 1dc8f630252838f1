#include "baselib/paths/cloudconnection.h"

#include "baselib/runtime/seexception.h"
#include "platform/archive.h"

namespace qorcloud_detail {

template <class Record>
CQorError CCloudConnectionT<Record>::SerializeQor(CArchive& archive)
{
    try {
        if (archive.IsStoring()) {
            archive << GetCurrentQorSerializeVersion();
        } else {
            BYTE version = 0;
            archive >> version;
            if (version != 0) {
                CString message;
                message.Format(L"Unknown serialize version %d", static_cast<int>(version));
                return CQorError(message);
            }
        }
        return Serialize0(archive);
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        return CQorError(GetExceptionErrorString(*e));
    }
}

template <class Record>
CQorError CCloudConnectionT<Record>::Serialize0(CArchive& archive)
{
    try {
        if (archive.IsStoring())
            archive << m_alias << static_cast<DWORD>(m_targetGB);
        else
            archive >> m_alias >> m_targetGB;
        if (!m_record->Serialize(archive, 0))
            return CQorError(RecordFailureText());
        return CQorErrorOKClass();
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        return CQorError(GetExceptionErrorString(*e));
    }
}

template class CCloudConnectionT<CQorAzConnection>;
template class CCloudConnectionT<CQorAwsConnection>;

}  // namespace qorcloud_detail

CAzureConnection::~CAzureConnection() = default;
CAwsConnection::~CAwsConnection() = default;
