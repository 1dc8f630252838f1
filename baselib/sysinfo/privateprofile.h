#pragma once
// Convenience functions over the private-profile (ini file) interface of the
// platform: an integer writer, readers that return strings, key and section
// removal, the section list, and binary values (blobs) of any length stored
// as hexadecimal text over several keys, optionally encrypted.
//
// Blob layout under section S and key K:
//   K____SIZE  the number of hex characters; "-1" while a write is under way,
//              so an interrupted write reads back as missing
//   K____ENC   0 for plain data, else the plain length in bytes
//   K, K____1, K____2, ...  the hex text in chunks of 4096 characters
// The hex text has two lower-case digits per byte, high nibble first. An
// encrypted blob holds the data enciphered with two-key triple DES (ECB, zero
// padding) under the MD5 key of the blob pass phrase, a setting
// (GetProfileBinPassPhrase in qorconstants.h) whose default is the phrase
// the system always used; blobs read back only with the phrase that wrote
// them.
#include "platform/cstring.h"
#include "platform/collections.h"
#include "platform/ini.h"
#include "platform/wintypes.h"

class CSmartBuffer;
class CMemFile;

// The value as "%d".
BOOL WritePrivateProfileInt(LPCWSTR section, LPCWSTR key, int value, LPCWSTR file);

// The value, or the default when the key is missing; at most 16383
// characters (bytes for the narrow form, whose texts are in the ANSI code
// page).
CString GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPCWSTR file);
CStringA GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPCSTR file);

void DeletePrivateProfileKey(LPCWSTR section, LPCWSTR key, LPCWSTR file);
void DeletePrivateProfileSection(LPCWSTR section, LPCWSTR file);

// The section names in file order (the list is emptied first); FALSE when
// the file has none.
BOOL EnumPrivateProfileSections(const CString& file, CStringArray& names);

// Writes the blob (see above). Chunk keys left over from an earlier, longer
// blob stay in the file. A negative length, or null data with a positive
// length, gives FALSE.
BOOL WritePrivateProfileBin(LPCWSTR section, LPCWSTR key, const BYTE* data, int length, LPCWSTR file,
                            BOOL encrypt = FALSE);
// The buffer's whole content (from its start to its used size).
BOOL WritePrivateProfileBin(LPCWSTR section, LPCWSTR key, const CSmartBuffer& data, LPCWSTR file,
                            BOOL encrypt = FALSE);
// The memory file's whole content; its position is kept.
BOOL WritePrivateProfileBin(LPCWSTR section, LPCWSTR key, CMemFile& data, LPCWSTR file, BOOL encrypt = FALSE);

// Reads a blob. data (from malloc; free it with free) and length are null
// and 0 first. FALSE for a missing or unfinished blob, a missing or empty
// chunk, a text longer than K____SIZE, an empty or odd-length text, a size
// the file cannot hold, or an encrypted length beyond the deciphered bytes.
BOOL GetPrivateProfileBin(LPCWSTR section, LPCWSTR key, BYTE*& data, int& length, LPCWSTR file);
// The buffer's content becomes the bytes read (read position at the start,
// write position at the end); left alone on failure.
BOOL GetPrivateProfileBin(LPCWSTR section, LPCWSTR key, CSmartBuffer& data, LPCWSTR file);
// The memory file's content becomes the bytes read, position at the start;
// left alone on failure.
BOOL GetPrivateProfileBin(LPCWSTR section, LPCWSTR key, CMemFile& data, LPCWSTR file);
