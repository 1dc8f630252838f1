#pragma once
// Resource ids of the recording-storage windows.
#include "platform/wintypes.h"

inline constexpr UINT IDD_QOR_STORAGE_PATH = 18182;
inline constexpr UINT IDD_NETWORK_PATH = 18183;
inline constexpr UINT IDC_STORAGE_IP = 1451;
inline constexpr UINT IDC_STORAGE_PORT = 1452;
inline constexpr UINT IDC_STORAGE_FOLDER = 1453;
inline constexpr UINT IDC_NETWORK_USER = 1453;
inline constexpr UINT IDC_NETWORK_PATH = 1454;
inline constexpr UINT IDS_INVALID_FOLDER_NAME = 18412;
