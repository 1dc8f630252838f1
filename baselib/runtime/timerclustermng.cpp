#include "baselib/runtime/timerclustermng.h"

template class CTimerT<QOR_TIMER_CLUSTER_MNG>;

CTimerClusterMng::CTimerClusterMng() = default;

CTimerClusterMng::~CTimerClusterMng() = default;
