#pragma once
// Places on disk as values:
//  - CQorValueFolder (type 5, "Folder Path"): one folder path;
//  - CQorValueFile (type 6, "File Path"): a file path, the filter a file
//    dialog offers for it and whether the user may choose another file;
//  - CQorValueFileLocation (type 0xC, "File Location"): a file value that
//    also carries the identity of the file (a CQorFileLocation: path, kind,
//    CRC of the contents), so stored files can be keyed and edited.
//
// Paths and filters compare without regard to case and are kept as given
// (no normalisation). Only CQorFileLocation::SetLocation (path) touches the
// disk: it reads the file once for its CRC.
#include <boost/intrusive_ptr.hpp>

#include "corevalues/values/qorvalue.h"
#include "platform/collections.h"
#include "platform/cstring.h"

// Where a located file lives. 0 is a file on disk found by its path; other
// kinds belong to the code that builds the location.
enum QOR_FILE_LOCATION : int {
    QOR_FILE_LOCATION_DISK = 0,
};

class CQorValueFolder : public CQorValue
{
public:
    explicit CQorValueFolder(const CString& folder = CString());
    CQorValueFolder(const CQorValueFolder& other);
    CQorValueFolder& operator=(const CQorValueFolder& other);
    ~CQorValueFolder() override;

    static boost::intrusive_ptr<CQorValue> ConstructCQorValueFolder();
    static BYTE GetCurrentSerializeVersion() { return 0; }

    CString& GetFolder() { return m_strFolder; }
    const CString& GetFolder() const { return m_strFolder; }

    CQorValue* Clone() const override;
    void Clear() override;
    CQorError SerializeQor(CArchive& ar) override;
    CString GetStringValueW() const override;
    // Only with another folder value (type 5).
    int SupportEqualityOpertors(const CQorValueType& t) const override;
    int IsEqualValue(const CQorValue& other) const override;

protected:
    CQorError Serialize0(CArchive& ar);

private:
    CString m_strFolder;
};

class CQorValueFile : public CQorValue
{
public:
    CQorValueFile(const CString& path, const CString& filter, int canEdit);
    CQorValueFile(const CQorValueFile& other);
    CQorValueFile& operator=(const CQorValueFile& other);
    ~CQorValueFile() override;

    // Empty path, the filter "All Files (*.*)|*.*||", not editable.
    static boost::intrusive_ptr<CQorValue> ConstructCQorValueFile();
    static BYTE GetCurrentSerializeVersion() { return 1; }

    CString& GetFilePath() { return m_strPath; }
    const CString& GetFilePath() const { return m_strPath; }
    CString& GetExtFilter() { return m_strFilter; }
    const CString& GetExtFilter() const { return m_strFilter; }
    int CanEditFilePath() const { return m_bCanEdit; }

    CQorValue* Clone() const override;
    // Empties the path; filter and flag stay.
    void Clear() override;
    CQorError SerializeQor(CArchive& ar) override;
    CString GetStringValueW() const override;
    int SupportEqualityOpertors(const CQorValueType& t) const override;
    int IsEqualValue(const CQorValue& other) const override;

protected:
    CQorValueFile(const CQorValueType& type, const CString& path, const CString& filter, int canEdit);
    // The file rule without the type test.
    bool SameFile(const CQorValueFile& other) const;
    CQorError Serialize0(CArchive& ar);
    CQorError Serialize1(CArchive& ar);

    CString m_strPath;
    CString m_strFilter;
    int m_bCanEdit;
};

class CQorFileLocation
{
public:
    CQorFileLocation() = default;
    CQorFileLocation(const CString& path, QOR_FILE_LOCATION kind, DWORD crc)
        : m_strPath(path), m_location(kind), m_dwCRC(crc)
    {
    }
    CQorFileLocation(const CQorFileLocation&) = default;
    CQorFileLocation(CQorFileLocation&&) = default;
    CQorFileLocation& operator=(const CQorFileLocation&) = default;
    CQorFileLocation& operator=(CQorFileLocation&&) = default;

    // A file on disk: kind 0, the path, and the CRC of the file's contents
    // (0 for the empty path; an unreadable file still gives the location).
    void SetLocation(const CString& path);
    int IsEmpty() const { return m_strPath.IsEmpty() ? 1 : 0; }
    // Same kind, same CRC, paths equal without regard to case.
    int operator==(const CQorFileLocation& other) const;

    const CString& GetPath() const { return m_strPath; }
    QOR_FILE_LOCATION GetKind() const { return m_location; }
    DWORD GetCRC() const { return m_dwCRC; }

    CString m_strPath;
    QOR_FILE_LOCATION m_location = QOR_FILE_LOCATION_DISK;
    DWORD m_dwCRC = 0;
};

// 1 when locations holds an element equal to location.
int QorFindFileLocation(const CArray<CQorFileLocation>& locations, const CQorFileLocation& location);

class CQorValueFileLocation : public CQorValueFile
{
public:
    CQorValueFileLocation();
    CQorValueFileLocation(const CQorFileLocation& location, const CString& filter, int canEdit);
    CQorValueFileLocation(const CQorValueFileLocation& other);
    CQorValueFileLocation& operator=(const CQorValueFileLocation& other);
    ~CQorValueFileLocation() override;

    static boost::intrusive_ptr<CQorValue> ConstructCQorValueFileLocation();
    static BYTE GetCurrentSerializeVersion() { return 0; }

    CQorFileLocation GetLocation() const;
    // Takes path, kind and CRC; filter and flag stay.
    void SetLocation(const CQorFileLocation& location);
    QOR_FILE_LOCATION GetFileLocation() const { return m_location; }
    DWORD GetFileCRC() const { return m_dwCRC; }

    CQorValue* Clone() const override;
    // Empties the path, kind and CRC become 0; filter and flag stay.
    void Clear() override;
    CQorError SerializeQor(CArchive& ar) override;
    int SupportEqualityOpertors(const CQorValueType& t) const override;
    int IsEqualValue(const CQorValue& other) const override;

protected:
    CQorError Serialize0(CArchive& ar);

private:
    QOR_FILE_LOCATION m_location;
    DWORD m_dwCRC;
};
