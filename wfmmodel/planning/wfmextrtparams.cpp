#include "wfmmodel/planning/wfmextrtparams.h"

CQorError CWorkforceExtRuntimeParams::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        wfm::ArchiveInt(ar, m_interval);
        return CQorErrorOKClass();
    });
}
