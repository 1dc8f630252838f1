#include "uiparts/look/qorimages.h"

#include <map>
#include <memory>

#include "corevalues/services/qoruihelpers.h"
#include "platform/ui/profuis.h"
#include "platform/ui/winuser.h"

namespace {

// The bitmaps of cached loads, owned here until the library unloads.
class CQorBitmapCache {
public:
    CExtBitmap* Find(WORD id) const
    {
        auto it = m_bitmaps.find(id);
        return it == m_bitmaps.end() ? nullptr : it->second.get();
    }
    CExtBitmap* Add(WORD id, std::unique_ptr<CExtBitmap> bitmap)
    {
        CExtBitmap* kept = bitmap.get();
        m_bitmaps[id] = std::move(bitmap);
        return kept;
    }

private:
    std::map<WORD, std::unique_ptr<CExtBitmap>> m_bitmaps;
};

CQorBitmapCache& BitmapCache()
{
    static CQorBitmapCache cache;
    return cache;
}

bool IsPngType(const wchar_t* type)
{
    // A numeric type (RT_BITMAP) is no text.
    if (!type || reinterpret_cast<ULONG_PTR>(type) <= 0xFFFF)
        return false;
    return type[0] == L'P' && type[1] == L'N' && type[2] == L'G';
}

std::unique_ptr<CExtBitmap> LoadOne(WORD id, const wchar_t* type)
{
    std::unique_ptr<CExtBitmap> bitmap =
        IsPngType(type) ? std::make_unique<CExtSkinBitmap>() : std::make_unique<CExtBitmap>();
    if (!bitmap->LoadBMP_Resource(MAKEINTRESOURCEW(id), type ? type : MAKEINTRESOURCEW(EXT_RT_BITMAP)))
        return nullptr;
    return bitmap;
}

}  // namespace

CExtBitmap* QorLoadImage(WORD id, const wchar_t* type, BOOL cached)
{
    if (!cached)
        return LoadOne(id, type).release();
    if (CExtBitmap* kept = BitmapCache().Find(id))
        return kept;
    std::unique_ptr<CExtBitmap> loaded = LoadOne(id, type);
    return loaded ? BitmapCache().Add(id, std::move(loaded)) : nullptr;
}

CExtBitmap* QorLoadPNG(WORD id, BOOL cached) { return QorLoadImage(id, L"PNG", cached); }

CExtBitmap* QorLoadBMP(WORD id, BOOL cached) { return QorLoadImage(id, MAKEINTRESOURCEW(EXT_RT_BITMAP), cached); }

CMenu* FindMenuItem(CMenu* menu, UINT commandId)
{
    if (!menu || !menu->GetSafeHmenu())
        return nullptr;
    const int count = menu->GetMenuItemCount();
    for (int i = 0; i < count; ++i) {
        if (menu->GetMenuItemID(i) == commandId)
            return menu;
        if (CMenu* sub = menu->GetSubMenu(i))
            if (CMenu* found = FindMenuItem(sub, commandId))
                return found;
    }
    return nullptr;
}

void FillImageListCheckboxes(CImageList& list)
{
    for (UINT id : {IDI_QOR_CHECKBOX_OFF, IDI_QOR_CHECKBOX_ON}) {
        HICON icon = QorLoadIcon(id, 16, 16, FALSE);
        if (icon) {
            ::ImageList_ReplaceIcon(list.GetSafeHandle(), -1, icon);
            QorGetDesktopService().DestroyIcon(icon);
            continue;
        }
        // Without a desktop service that loads icons, the library's own image.
        HICON own = platform::ui::LoadIconResource(id, 16, 16);
        ::ImageList_ReplaceIcon(list.GetSafeHandle(), -1, own);
        if (own)
            ::DestroyIcon(own);
    }
}

CQorError SaveDrawObjectBitmap(const boost::intrusive_ptr<CDrawObjectLayout>& layout, const CString& path)
{
    auto saver = std::make_unique<CDrawObjectSaver>(layout);
    return saver->Save(path);
}

CQorError SaveDrawObjectBitmap(const boost::intrusive_ptr<CDrawObject>& object, const CString& path)
{
    boost::intrusive_ptr<CDrawObjectLayout> layout(new CDrawObjectLayout);
    layout->AddDrawObject(object, 0, 0, 1, 1);
    // A new layout has no size of its own: it takes the object's, else the
    // save would refuse an empty picture.
    if (object) {
        CSize size(0, 0);
        if (const auto& context = object->GetDisplayContext())
            size = context->GetViewSize();
        else
            size = object->GetObjectViewRect().BottomRight();
        layout->SetPatternSize(size);
    }
    return SaveDrawObjectBitmap(layout, path);
}
