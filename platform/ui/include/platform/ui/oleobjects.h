#pragma once
// Data objects in OLE's shape for the few places that hand a picture to a
// rich edit: FORMATETC, STGMEDIUM (GDI bitmaps only), IDataObject, and the
// helpers that copy and release a medium. There is no OLE runtime behind
// them: objects are plain C++ objects counted through IUnknown (com.h).
#include "platform/com.h"
#include "platform/ui/dragdrop.h"
#include "platform/ui/gdi.h"

inline constexpr DWORD TYMED_NULL = 0;
inline constexpr DWORD TYMED_HGLOBAL = 1;
inline constexpr DWORD TYMED_GDI = 16;
inline constexpr DWORD DVASPECT_CONTENT = 1;

struct DVTARGETDEVICE;

struct FORMATETC {
    CLIPFORMAT cfFormat = 0;
    DVTARGETDEVICE* ptd = nullptr;
    DWORD dwAspect = 0;
    LONG lindex = 0;
    DWORD tymed = 0;
};
using LPFORMATETC = FORMATETC*;

// A storage medium: only GDI bitmaps travel here.
struct STGMEDIUM {
    DWORD tymed = TYMED_NULL;
    HBITMAP hBitmap = nullptr;
    IUnknown* pUnkForRelease = nullptr;
};
using LPSTGMEDIUM = STGMEDIUM*;

struct IEnumFORMATETC;
struct IAdviseSink;
struct IEnumSTATDATA;

inline constexpr IID IID_IDataObject = {0x0000010E, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct IDataObject : IUnknown {
    virtual HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) = 0;
    virtual HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) = 0;
    virtual HRESULT QueryGetData(FORMATETC* format) = 0;
    virtual HRESULT GetCanonicalFormatEtc(FORMATETC* formatIn, FORMATETC* formatOut) = 0;
    virtual HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) = 0;
    virtual HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) = 0;
    virtual HRESULT DAdvise(FORMATETC* format, DWORD advf, IAdviseSink* sink, DWORD* connection) = 0;
    virtual HRESULT DUnadvise(DWORD connection) = 0;
    virtual HRESULT EnumDAdvise(IEnumSTATDATA** enumerator) = 0;
};

// A copy of the data: for CF_BITMAP a new bitmap with the same pixels (the
// caller deletes it); null for other formats or a handle that is no bitmap.
HANDLE OleDuplicateData(HANDLE source, CLIPFORMAT format, UINT flags);
// Frees what the medium holds (a GDI bitmap, or through its release interface).
void ReleaseStgMedium(STGMEDIUM* medium);
