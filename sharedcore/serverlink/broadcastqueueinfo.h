#pragma once
// CBroadcastQueueInfoT: the queue-information broadcast (214 plain, 215
// encrypted) around a queue-status record. Values: 1 the predictive-running
// flag, 2 the queue id, 3 a byte buffer holding the record's versioned
// archive. The record type supplies SerializeQor(CArchive&) -> CQorError,
// SetSendTime(CQorTime) and SetEncrypted(int) (the queue-status record of
// the configuration model is the one the program uses).
#include <cstdlib>
#include <vector>

#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/qortime.h"
#include "corevalues/values/smartbuffervalue.h"
#include "netlink/protocol/sockmessage.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "sharedcore/entities/queuestatus.h"
#include "sharedcore/serverlink/netmessages.h"

template <class TRecord>
class CBroadcastQueueInfoT
{
public:
    int m_nPredictive = 0;
    int m_nQueueID = -1;
    int m_bEncrypted = 0;
    TRecord m_record;

    // Sets the record's send time to now and its encrypted flag, then
    // builds 214 (215 when encrypted); null when the record does not write.
    // `length` (optional) receives the record's byte count.
    CSockMessagePtr FormatSockMessage(int encrypted, LONG* length = nullptr)
    {
        m_bEncrypted = encrypted ? 1 : 0;
        m_record.SetSendTime(CQorTime::GetCurrentTime());
        m_record.SetEncrypted(m_bEncrypted);
        std::vector<unsigned char> bytes;
        if (!WriteRecord(bytes))
            return {};
        boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer());
        if (!bytes.empty() && !buffer->Write(bytes.data(), static_cast<int>(bytes.size())))
            return {};
        CSockMessagePtr message(new CSockMessage(encrypted ? BCAST_QUEUE_INFO_ENC : BCAST_QUEUE_INFO));
        message->AddValue(m_nPredictive);
        message->AddValue(m_nQueueID);
        message->AddValue(new CSmartBufferValue(buffer));
        if (length != nullptr)
            *length = static_cast<LONG>(bytes.size());
        return message;
    }

    // Only 214 and 215 (215 sets the encrypted flag); true when values 1
    // and 2 were read and the record read its archive from value 3.
    bool LoadFromSockMessage(CSockMessage* message)
    {
        if (message == nullptr)
            return false;
        const UINT id = message->GetMsgID();
        if (id != static_cast<UINT>(BCAST_QUEUE_INFO) && id != static_cast<UINT>(BCAST_QUEUE_INFO_ENC))
            return false;
        CQorValue* predictive = message->GetPropertyValue(1);
        CQorValue* queue = message->GetPropertyValue(2);
        auto* record = dynamic_cast<CBufferValueBase*>(message->GetPropertyValue(3));
        if (predictive == nullptr || queue == nullptr || record == nullptr || record->GetBuffer() == nullptr)
            return false;
        m_bEncrypted = id == static_cast<UINT>(BCAST_QUEUE_INFO_ENC) ? 1 : 0;
        m_record.SetEncrypted(m_bEncrypted);
        m_nPredictive = predictive->GetIntValue();
        m_nQueueID = queue->GetIntValue();
        const CSmartBuffer* bytes = record->GetBuffer();
        std::vector<BYTE> copy(bytes->GetReadBuffer(0), bytes->GetReadBuffer(0) + bytes->GetUsedSize());
        CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
        try {
            CArchive ar(&file, CArchive::load);
            const bool ok = m_record.SerializeQor(ar).IsSuccess();
            ar.Close();
            return ok;
        } catch (CException* e) {
            e->Delete();
            return false;
        }
    }

private:
    bool WriteRecord(std::vector<unsigned char>& out)
    {
        CMemFile file;
        try {
            CArchive ar(&file, CArchive::store);
            if (m_record.SerializeQor(ar).IsFailed())
                return false;
            ar.Close();
        } catch (CException* e) {
            e->Delete();
            return false;
        }
        const ULONGLONG length = file.GetLength();
        BYTE* data = file.Detach();
        out.assign(data, data + length);
        std::free(data);
        return true;
    }
};

// The queue-information broadcast of the program: around the configuration
// model's queue-status record.
using CBroadcastQueueInfo = CBroadcastQueueInfoT<CQueueStatusForBroadcast>;
