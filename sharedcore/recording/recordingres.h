#pragma once
// Resource ids of the recording-storage windows, and their texts.
#include "platform/cstring.h"
#include "platform/wintypes.h"

inline constexpr UINT IDD_QOR_STORAGE_PATH = 18182;
inline constexpr UINT IDD_NETWORK_PATH = 18183;
inline constexpr UINT IDC_STORAGE_IP = 1451;
inline constexpr UINT IDC_STORAGE_PORT = 1452;
inline constexpr UINT IDC_STORAGE_FOLDER = 1453;
inline constexpr UINT IDC_NETWORK_USER = 1453;
inline constexpr UINT IDC_NETWORK_PATH = 1454;
inline constexpr UINT IDS_INVALID_FOLDER_NAME = 18412;
inline constexpr UINT IDD_NETWORK_USERS = 18190;
inline constexpr UINT IDC_NETWORK_USERS_LIST = 1456;

// The transfer status window and the file storage dialogs.
inline constexpr UINT IDD_SAVE_REC_FILE_STATUS = 18181;
inline constexpr UINT IDC_SAVE_REC_STATUS = 1449;
inline constexpr UINT IDC_SAVE_REC_PROGRESS = 1450;
inline constexpr UINT IDI_FILE_STORAGE = 18164;
inline constexpr UINT IDS_CONVERTING_FILES = 18387;
inline constexpr UINT IDS_RECORDING_DISPLAY = 18389;
inline constexpr UINT IDS_PROCESSING = 18390;
inline constexpr UINT IDS_TRANSFERRING_FILES = 18391;
inline constexpr UINT IDS_SAVED_SUCCESSFULLY = 18392;
inline constexpr UINT IDS_FAILED_TO_OPEN_MEDIA = 18393;
inline constexpr UINT IDS_TOTAL_SIZE_TOO_BIG = 18394;
inline constexpr UINT IDS_CANNOT_SAVE_RECORDED = 18395;
inline constexpr UINT IDS_FILES_MISSING_ON_SERVER = 18396;
inline constexpr UINT IDS_STEP_FINDING = 18414;
inline constexpr UINT IDS_STEP_CONVERTING = 18415;
inline constexpr UINT IDS_STEP_TRANSFERRING = 18416;

// The recording storage keeps its texts in a string table of its own: some
// of its ids hold other texts in the shared core's table.
inline constexpr char RECORDING_MODULE_NAME[] = "sharedcore-recording";
// The text of `id` in the interface language, else in English, else `def`.
CString LoadRecordingString(UINT id, const CString& def = CString());
// A secret as the editors show it: one bullet per character.
CString QorMaskedText(int length);
