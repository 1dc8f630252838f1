// Draw objects, dirty-rectangle collections, layouts (which give back the
// objects' zoom and scroll) and the bitmap saver.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "platform/ui/tests/uitest.h"
#include "uiparts/drawing/drawobject.h"
#include "uiparts/tests/printers.h"

namespace {

// A filled box in source units.
class Box : public CDrawObject
{
public:
    Box(const boost::intrusive_ptr<CDisplayContext>& c, CDoubleRect r, COLORREF color)
        : CDrawObject(c), rect(r), colour(color)
    {
    }
    void Draw(CDC* dc) override
    {
        ++draws;
        CRect v = GetObjectViewRect();
        dc->FillSolidRect(&v, colour);
    }
    CDoubleRect GetObjectRect() const override { return rect; }
    int SetSelected(int s) override
    {
        const int changed = s != selected;
        selected = s;
        return changed;
    }
    int IsSelected() override { return selected; }
    using CDrawObject::SetSelected;
    CDoubleRect rect;
    COLORREF colour;
    int selected = 0;
    int draws = 0;
};

std::vector<CRect> Rects(const CRectCollection& c)
{
    std::vector<CRect> out;
    for (INT_PTR i = 0; i < c.GetRects().GetSize(); ++i)
        out.push_back(c.GetRects()[i]);
    return out;
}

TEST(RectCollection, AbsorbsAndMerges)
{
    CRectCollection c;
    c.AddRect(CRect(10, 10, 5, 5));
    EXPECT_EQ(Rects(c), (std::vector<CRect>{CRect(5, 5, 11, 11)}));
    c.AddRect(CRect(6, 6, 8, 8));
    EXPECT_EQ(Rects(c).size(), 1u);
    c.AddRect(CRect(0, 0, 20, 20));
    EXPECT_EQ(Rects(c), (std::vector<CRect>{CRect(0, 0, 21, 21)}));
    c.AddRect(CRect(15, 0, 30, 5));
    EXPECT_EQ(Rects(c), (std::vector<CRect>{CRect(0, 0, 31, 21)}));
    c.AddRect(CRect(100, 100, 110, 110));
    c.AddRect(CRect(105, 0, 200, 105));  // overlaps the second more than nothing
    EXPECT_EQ(Rects(c).size(), 2u);
    EXPECT_EQ(Rects(c)[1], CRect(100, 0, 201, 111));
}

TEST(DrawObject, SelectionHitsAndHighlight)
{
    boost::intrusive_ptr<Box> box(new Box(nullptr, CDoubleRect(0, 0, 10, 10), 0));
    box->SetObjectDescription(L"Shift Early");
    EXPECT_EQ(box->SelectByDescription(L"Early"), 1);
    EXPECT_EQ(box->IsSelected(), 1);
    EXPECT_EQ(box->SelectByDescription(L"early"), 1);  // case-sensitive: deselects
    EXPECT_EQ(box->IsSelected(), 0);
    EXPECT_EQ(box->SelectByDescription(L""), 0);
    EXPECT_EQ(box->HitTest(CDoublePoint(10, 10)), -1);
    EXPECT_EQ(box->HitTest(CDoublePoint(10.5, 10)), 0);
    CRectCollection dirty;
    EXPECT_EQ(box->SetSelected(1, dirty), 1);
    EXPECT_FALSE(dirty.IsEmpty());
    CDrawObjectArray changed, list;
    list.Add(box);
    EXPECT_EQ(box->HighlightObjects(list, 2, changed), 1);
    EXPECT_EQ(box->GetHighlightPart(), 2);
    EXPECT_EQ(box->HighlightObjects(CDrawObjectArray(), 0, changed), 1);
    EXPECT_EQ(box->GetHighlightPart(), 0);
}

class LayoutTest : public UiTest {};

TEST_F(LayoutTest, LayoutGivesBackZoomAndTheSaverWritesTheWholePicture)
{
    boost::intrusive_ptr<CDisplayContextTB> context(new CDisplayContextTB());
    context->SetAutoAdjustZoomY(0);
    context->SetSourceSize(100, 40);
    context->SetViewSize(50, 20);
    context->SetZoomFactorX(2);
    context->SetViewPosition(CPoint(30, 5));
    const CDisplayContext before(*context);
    boost::intrusive_ptr<Box> red(new Box(context, CDoubleRect(0, 0, 50, 20), RGB(255, 0, 0)));
    boost::intrusive_ptr<Box> loose(new Box(nullptr, CDoubleRect(0, 0, 10, 10), RGB(0, 0, 255)));
    const std::string file = ::testing::TempDir() + "layout.bmp";
    {
        boost::intrusive_ptr<CDrawObjectLayout> layout(new CDrawObjectLayout());
        layout->AddDrawObject(red, 0, 0, 1, 1);
        layout->AddDrawObject(loose, 60, 0, 0, 0);
        EXPECT_DOUBLE_EQ(context->GetZoomFactorX(), 1.0);
        EXPECT_LE(context->GetViewPosition().y, 1);  // unscrolled (the rule keeps one pixel at the end)
        layout->SetPatternSize(CSize(100, 40));
        CDrawObjectSaver saver(layout);
        ASSERT_TRUE(saver.Save(CString(file.c_str())).IsSuccess());
        EXPECT_GE(loose->draws, 1);
    }
    // The context is back to what it was.
    EXPECT_DOUBLE_EQ(context->GetZoomFactorX(), before.GetZoomFactorX());
    EXPECT_EQ(context->GetViewPosition(), before.GetViewPosition());

    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 54u + 100u * 40u * 4u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    auto dword = [&](size_t at) { return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24; };
    EXPECT_EQ(dword(2), 54u + 100u * 40u * 4u);
    EXPECT_EQ(dword(18), 100u);  // width
    EXPECT_EQ(dword(22), 40u);   // height, bottom-up
    // The top-left pixel (last row in the file) is the red box; the
    // bottom-right one is the grey background.
    const size_t topLeft = 54 + 39 * 100 * 4;
    EXPECT_EQ(bytes[topLeft + 2], 255);  // red in BGRA
    EXPECT_EQ(bytes[topLeft + 0], 0);
    const size_t bottomRight = 54 + 99 * 4;
    EXPECT_EQ(bytes[bottomRight], 200);
    EXPECT_FALSE(CDrawObjectSaver(nullptr).Save(CString(file.c_str())).IsSuccess());
}

}  // namespace
