// The set-up toolbox does when it loads: the cloud storage engines join the
// engine registry, and baselib's cloud paths and files get toolbox's blobs
// and store operations. Undone when toolbox is unloaded.
#include "baselib/paths/cloudengine.h"
#include "toolbox/cloud/cloudrestengine.h"
#include "toolbox/cloud/qorblob.h"

namespace {

class CToolboxCloudEngine final : public IQorCloudEngine
{
public:
    std::unique_ptr<IQorAzCloudBlob> NewAzBlob() override { return std::make_unique<CQorAzBlob>(); }
    std::unique_ptr<IQorAwsCloudBlob> NewAwsBlob() override { return std::make_unique<CQorAwsBlob>(); }
    int BlobOperation(CQorAzParams* params, IQorStorageSinkEvents* sink, const QorStorageSettings* settings) override
    {
        return ::BlobOperation(params, sink, settings);
    }
    int BlobOperation(CQorAwsParams* params, IQorStorageSinkEvents* sink, const QorStorageSettings* settings) override
    {
        return ::BlobOperation(params, sink, settings);
    }
    LONGLONG GetSpaceUsed(CQorAzParams* params, IQorStorageSinkEvents* sink,
                          const QorStorageSettings* settings) override
    {
        return ::GetSpaceUsed(params, sink, settings);
    }
    LONGLONG GetSpaceUsed(CQorAwsParams* params, IQorStorageSinkEvents* sink,
                          const QorStorageSettings* settings) override
    {
        return ::GetSpaceUsed(params, sink, settings);
    }
};

class ToolboxRegistrar
{
public:
    ToolboxRegistrar()
    {
        RegisterRestCloudEngines();
        SetCloudEngine(&m_engine);
    }
    ~ToolboxRegistrar()
    {
        // Only our own engine is taken away; one installed over it stays.
        IQorCloudEngine* current = SetCloudEngine(nullptr);
        if (current != &m_engine)
            SetCloudEngine(current);
    }

private:
    CToolboxCloudEngine m_engine;
};

const ToolboxRegistrar g_registrar;

}  // namespace
