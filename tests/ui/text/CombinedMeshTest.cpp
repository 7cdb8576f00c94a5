// Text and sprites as meshes in the scene: what each vertex carries, when the mesh is rebuilt,
// layout boxes and anchors, font texture rebuilds, atlases and flips, localization and the
// stored fields.
#include "orvia/reset/FrameworkReset.h"
#include "orvia/ui/text/CombinedSpriteRenderer.h"
#include "orvia/ui/text/CombinedTextMesh.h"
#include "orvia/ui/text/Locale.h"
#include "orvia/ui/text/Localize.h"
#include "orvia/ui/text/LocalizeCombinedTextMesh.h"
#include "orvia/ui/text/UIAtlas.h"
#include "orvia/ui/text/UIFont.h"
#include "tests/platform/engine/EngineFixture.h"
#include "tests/platform/engine/render/OwnedAssets.h"

#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Sprite.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/ui/Font.h"

#include <cmath>
#include <limits>
#include <set>

namespace
{

using Engine::Vector2;
using Engine::Vector3;
using Orvia::CombinedSpriteRenderer;
using Orvia::CombinedTextMesh;

// Gives each test a font, a material and helpers for building text meshes and sprites. Assets made
// through RenderTest::Own stay alive until TearDown, so the tests pass plain pointers around and
// never free them.
class CombinedMeshTest : public EngineTest::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        m_Font = Engine::Font::GetDefault();
        ASSERT_NE(m_Font, nullptr) << "fonts-dejavu-core is needed";
        m_Material =
            RenderTest::Own(Engine::Object::Create<Engine::Material>(Engine::Shader::Find("Unlit/Transparent")));
        // The framework's state is reset both before and after a test, so a test neither inherits
        // state nor leaves its own behind.
        Orvia::FrameworkReset::Run();
    }
    void TearDown() override
    {
        Engine::FrameLoop::Reset();
        Orvia::FrameworkReset::Run();
        EngineFixture::TearDown();
        // Owned assets go last: the components torn down before this may still point at the
        // material, textures and sprites.
        RenderTest::DestroyOwned();
    }
    // Returns a text mesh that is already built and clean, at font size 20. A test that changes a
    // setting afterwards must call RebuildIfDirty or run a frame before it reads the mesh. The
    // material is needed even where nothing is rendered, because without one the mesh stays empty.
    CombinedTextMesh* Text(const std::string& text)
    {
        auto* t = Engine::SceneObject::Create("Text")->AddComponent<CombinedTextMesh>();
        t->SetFont(m_Font);
        t->SetMaterial(m_Material);
        t->SetFontSize(20);
        t->SetText(text);
        t->RebuildIfDirty();
        return t;
    }
    // Counts the lines of a mesh by collecting the distinct bottoms of its quads. Each quad is
    // four vertices, with corner 3 at the bottom. The result equals the number of lines only for
    // letters without descenders, since a "g" would add a bottom of its own.
    static std::set<float> Baselines(const Engine::Mesh& mesh)
    {
        std::set<float> ys;
        const auto& v = mesh.GetVertices();
        // Quads without width, whose opposite corners share an x, draw nothing and are skipped, so
        // they can't add a false line.
        for (size_t q = 0; q + 3 < v.size(); q += 4)
            if (v[q].x != v[q + 2].x)
                ys.insert(std::round(v[q + 3].y * 1000.0f));
        return ys;
    }
    // Cuts a sprite out of one 64x64 texture that is made on first use and shared by the sprites
    // of a test. The scale is fixed at 10 pixels a unit, so a rect of 20x10 pixels measures 2x1
    // units.
    Engine::Sprite* MakeSprite(const std::string& name, Engine::Rect rect, Vector2 pivot, Engine::Vector4 padding = {})
    {
        if (!m_Texture)
            m_Texture = RenderTest::Own(Engine::Object::Create<Engine::Texture>(64, 64));
        Engine::Sprite* s = RenderTest::Own(Engine::Sprite::Create(m_Texture, rect, pivot, 10.0f, {}, padding));
        s->SetName(name);
        return s;
    }

    // The engine's shared default font. It is not owned by the fixture, so changes made to it are
    // not undone by DestroyOwned.
    Engine::Font* m_Font = nullptr;
    Engine::Material* m_Material = nullptr;
    // Null until the first MakeSprite. GoogleTest builds a new fixture object for each test, so
    // the pointer never carries over to the next one after its texture is destroyed.
    Engine::Texture* m_Texture = nullptr;
};

TEST_F(CombinedMeshTest, TextVerticesAreMarkedAndColouredAlike)
{
    CombinedTextMesh* t = Text("<color=red>ab</color>c");
    t->SetRichText(true);
    t->SetColor({0, 1, 0, 1});
    t->SetPixelsPerUnit(10);
    t->RebuildIfDirty();
    // The opening tag has 11 characters, "ab" 2, the closing tag 8 and "c" 1, which makes 22 quads
    // of four vertices and six indices.
    const Engine::Mesh& mesh = *t->GetMesh();
    // One quad per character of the text (tags included), without the end cursor.
    ASSERT_EQ(mesh.GetVertexCount(), 22 * 4);
    EXPECT_EQ(mesh.GetTriangles().size(), 22u * 6);
    for (int i = 0; i < mesh.GetVertexCount(); ++i)
    {
        // Green throughout, also for "ab" inside the red tag: the component's colour overrides the
        // markup.
        EXPECT_EQ(mesh.GetColors32()[size_t(i)], Engine::Color32(0, 255, 0, 255)) << i;
        // The second UV set marks the kind of quad. Text carries (1, 0) here, while sprite quads
        // carry (0, 1).
        EXPECT_EQ(mesh.GetUVs(1)[size_t(i)], Vector2(1, 0)) << i;
    }
    // Positions are the layout's pixels over pixelsPerUnit.
    Engine::TextGenerator g;
    g.Populate("<color=red>ab</color>c", t->GetGenerationSettings({}));
    // Vertex 44 is the first corner of "a": the 11 tag characters before it take 11 * 4 vertices.
    // It is compared with a separate layout of the same text and settings, divided by the 10
    // pixels per unit set above.
    EXPECT_EQ(mesh.GetVertices()[44], g.GetVertices()[44].position / 10.0f);
    EXPECT_EQ(mesh.GetUVs(0)[44], g.GetVertices()[44].uv0);
    // The material draws glyphs from the font's texture.
    EXPECT_EQ(m_Material->GetTexture(CombinedTextMesh::kFontTexture), m_Font->GetTexture());
    auto* renderer = t->GetSceneObject()->GetComponent<Engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    // The renderer must hold this very material, not a copy, or the font texture set on it would
    // not reach what is drawn.
    EXPECT_EQ(renderer->GetSharedMaterial(), m_Material);
    EXPECT_FALSE(renderer->castShadows);
    EXPECT_EQ(t->GetSceneObject()->GetComponent<Engine::MeshSlot>()->GetMesh(), &mesh);
}

TEST_F(CombinedMeshTest, NothingToDrawLeavesTheMeshEmpty)
{
    CombinedTextMesh* t = Text("ok");
    ASSERT_GT(t->GetMesh()->GetVertexCount(), 0);
    t->SetMaterial(nullptr);
    t->RebuildIfDirty();
    EXPECT_EQ(t->GetMesh()->GetVertexCount(), 0);
    // The material comes back before the text is emptied, so the second empty mesh can only be due
    // to the text.
    t->SetMaterial(m_Material);
    t->SetText("");
    t->RebuildIfDirty();
    EXPECT_EQ(t->GetMesh()->GetVertexCount(), 0);
    EXPECT_EQ(t->GetPreferredWidth(), 0);
}

TEST_F(CombinedMeshTest, ChangesAreFoldedIntoOneRebuildInTheNextUpdate)
{
    CombinedTextMesh* t = Text("same");
    // Lets a frame pass first, so that the version read next belongs to a settled mesh.
    Engine::FrameLoop::RunFrame();
    const uint32_t version = t->GetMesh()->GetVersion();
    // Equal values change nothing.
    t->SetText("same");
    // White is the colour a new text mesh already has; the helper sets none. The text and size
    // repeat what the helper did set.
    t->SetColor(Engine::Color::White());
    t->SetFontSize(20);
    EXPECT_FALSE(t->IsMeshDirty());
    Engine::FrameLoop::RunFrame();
    EXPECT_EQ(t->GetMesh()->GetVersion(), version);
    // Several changes: one rebuild, in the frame update.
    t->SetText("other");
    t->SetColor({1, 0, 0, 1});
    t->SetLineSpacing(2);
    // Setters only mark the mesh. The old geometry stays in place until the frame runs, and the
    // new one then has five quads for "other".
    EXPECT_TRUE(t->IsMeshDirty());
    Engine::FrameLoop::RunFrame();
    EXPECT_FALSE(t->IsMeshDirty());
    EXPECT_EQ(t->GetMesh()->GetVertexCount(), 5 * 4);

    // pixelsPerUnit never goes below 0.001.
    for (float bad : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        t->SetPixelsPerUnit(bad);
        EXPECT_FLOAT_EQ(t->GetPixelsPerUnit(), CombinedTextMesh::kMinPixelsPerUnit) << bad;
    }
}

TEST_F(CombinedMeshTest, PreferredWidthCoversEachLineAsDrawn)
{
    // One line each: the preferred width is the sum of its characters' widths up to its last
    // character that is not a space, whether the line ends in a ligature ("fi" is one glyph
    // whose characters share its advance), runs right to left, or ends in spaces.
    const char* texts[] = {"fi", "a fi", "office", "\u05E9\u05DC\u05D5\u05DD", "\u05D0 fi", "ab   "};
    for (const char* text : texts)
    {
        CombinedTextMesh* t = Text(text);
        // At one pixel per unit the preferred width can be compared directly with the generator's
        // pixel widths.
        t->SetPixelsPerUnit(1);
        t->RebuildIfDirty();
        Engine::TextGenerator g;
        ASSERT_TRUE(g.Populate(text, t->GetGenerationSettings({})));
        std::vector<uint32_t> codes;
        // Decoding gives one entry per character, not per byte, so the index found here also fits
        // the generator's character list. The Hebrew letters take two bytes each in UTF-8.
        Engine::TextGenerator::DecodeUtf8(text, codes);
        size_t last = codes.size();
        // For "ab   " this steps back from 5 to 2, so only the widths of "a" and "b" are summed.
        while (last > 0 && codes[last - 1] == ' ')
            --last;
        float expected = 0;
        for (size_t i = 0; i < last; ++i)
            expected += g.GetCharacters()[i].charWidth;
        EXPECT_NEAR(t->GetPreferredWidth(), expected, 1e-3) << text;
    }
}

TEST_F(CombinedMeshTest, LayoutBoxAndAnchor)
{
    // Letters that all sit on the baseline, so each line has one bottom.
    const std::string words = "mmm mm mmmm mm mmm mmmmm mm mmm mmmm mm mmm";
    CombinedTextMesh* t = Text(words);
    t->SetPixelsPerUnit(1);
    t->RebuildIfDirty();
    // No box: one line, however long.
    EXPECT_EQ(Baselines(*t->GetMesh()).size(), 1u);
    EXPECT_GT(t->GetPreferredWidth(), 300);

    // A width: wrapped there; the preferred width is measured wrapped, the height unlimited.
    t->SetSize({120, 0});
    t->RebuildIfDirty();
    const size_t lines = Baselines(*t->GetMesh()).size();
    EXPECT_GT(lines, 3u);
    // The upper bound shows that the wrapped lines are measured, not the single line of over 300.
    // The lower bound rules out a width that collapsed to a word or to nothing.
    EXPECT_LE(t->GetPreferredWidth(), 120);
    EXPECT_GT(t->GetPreferredWidth(), 60);
    const float fullHeight = t->GetPreferredHeight();
    // A height too: truncated to the lines that fit.
    t->SetSize({120, 50});
    t->RebuildIfDirty();
    EXPECT_LT(Baselines(*t->GetMesh()).size(), lines);
    // The preferred height still covers the lines that were cut off, so a caller can learn how
    // tall the box would have to be.
    EXPECT_FLOAT_EQ(t->GetPreferredHeight(), fullHeight);

    // The anchor puts that point of the box at the origin.
    struct Case
    {
        Engine::TextAlignment anchor;
        float xMin, xMax, yMin, yMax;
    };
    const Case cases[] = {
        {Engine::TextAlignment::UpperLeft, 0, 200, -100, 0},
        {Engine::TextAlignment::LowerRight, -200, 0, 0, 100},
        {Engine::TextAlignment::MiddleCenter, -100, 100, -50, 50},
    };
    t->SetSize({200, 100});
    for (const Case& c : cases)
    {
        t->SetAnchor(c.anchor);
        t->RebuildIfDirty();
        Vector3 mn = t->GetMesh()->GetBoundsMin(), mx = t->GetMesh()->GetBoundsMax();
        // The first four checks keep the glyphs inside the box, with half a pixel to spare for
        // glyph edges. The last two need the text to start within 10 pixels of the left and top
        // edges whatever the anchor: it moves the box and does not realign the lines inside it.
        EXPECT_GE(mn.x, c.xMin - 0.5f) << int(c.anchor);
        EXPECT_LE(mx.x, c.xMax + 0.5f) << int(c.anchor);
        EXPECT_GE(mn.y, c.yMin - 0.5f) << int(c.anchor);
        EXPECT_LE(mx.y, c.yMax + 0.5f) << int(c.anchor);
        EXPECT_LT(mn.x, c.xMin + 10) << int(c.anchor);
        EXPECT_GT(mx.y, c.yMax - 10) << int(c.anchor);
    }
}

TEST_F(CombinedMeshTest, FontTextureRebuildsDirtyThatFontsMeshesOnly)
{
    Engine::Font* other =
        RenderTest::Own(Engine::Font::FromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
    ASSERT_NE(other, nullptr);
    CombinedTextMesh* a = Text("a");
    CombinedTextMesh* b = Text("b");
    CombinedTextMesh* c = Text("c");
    // Changing the font must also move the mesh from one font's tracking list to the other's,
    // hence two and not three meshes below.
    c->SetFont(other);
    c->RebuildIfDirty();
    EXPECT_EQ(CombinedTextMesh::TrackedCount(m_Font), 2u);
    // A rebuilt font texture may place its glyphs elsewhere, which leaves the UVs in existing
    // meshes stale. That is why meshes of this font must be built again, while those of another
    // font need not be.
    m_Font->SimulateRebuild();
    EXPECT_TRUE(a->IsMeshDirty());
    EXPECT_TRUE(b->IsMeshDirty());
    EXPECT_FALSE(c->IsMeshDirty());
    // Disabled or destroyed meshes are no longer tracked.
    a->SetEnabled(false);
    // The mesh has to leave the list as it is destroyed; a pointer left behind would be used by
    // the next rebuild.
    Engine::Object::DestroyImmediate(b->GetSceneObject());
    EXPECT_EQ(CombinedTextMesh::TrackedCount(m_Font), 0u);
    EXPECT_EQ(CombinedTextMesh::TrackedCount(other), 1u);
    // Nothing is checked afterwards. The call itself must get through with no mesh left to visit
    // for this font.
    m_Font->SimulateRebuild();
}

TEST_F(CombinedMeshTest, SpriteQuadAroundItsPivotAndFlipped)
{
    // 20x10 pixels, pivot at (5, 2), padding left 1, bottom 2, right 3, top 4; 10 pixels a unit.
    Engine::Sprite* s = MakeSprite("s", {8, 16, 20, 10}, {0.25f, 0.2f}, {1, 2, 3, 4});
    auto* r = Engine::SceneObject::Create("Sprite")->AddComponent<CombinedSpriteRenderer>();
    r->SetMaterial(m_Material);
    r->SetSprite(s);
    r->SetColor({1, 0, 0, 0.5f});
    r->RebuildIfDirty();
    // The reference is kept through the rebuilds below, which relies on the renderer refilling one
    // mesh instead of making a new one.
    const Engine::Mesh& mesh = *r->GetMesh();
    // The padding is trimmed from the rect and the pivot taken as origin, which gives x from -0.4
    // to 1.2 and y from 0 to 0.4. The corners run bottom left, top left, top right, bottom right.
    const float x0 = (1 - 5) / 10.0f, y0 = (2 - 2) / 10.0f, x1 = (20 - 3 - 5) / 10.0f, y1 = (10 - 4 - 2) / 10.0f;
    EXPECT_EQ(mesh.GetVertices(), (std::vector<Vector3>{{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}}));
    const Engine::Vector4 uv = s->GetOuterUV();
    EXPECT_EQ(mesh.GetUVs(0), (std::vector<Vector2>{{uv.x, uv.y}, {uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}}));
    EXPECT_EQ(mesh.GetUVs(1), (std::vector<Vector2>(4, Vector2(0, 1))));
    // Half opacity is 127.5 out of 255 and rounds up to 128.
    EXPECT_EQ(mesh.GetColors32()[2], Engine::Color32(255, 0, 0, 128));
    EXPECT_EQ(mesh.GetTriangles(), (std::vector<int>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(m_Material->GetMainTexture(), m_Texture);
    // The preferred size is that of the whole 20x10 rect, padding included, so it is larger than
    // the 1.6 by 0.4 quad that is drawn.
    EXPECT_FLOAT_EQ(r->GetPreferredWidth(), 2.0f);
    EXPECT_FLOAT_EQ(r->GetPreferredHeight(), 1.0f);

    // Mirrored about the pivot.
    r->SetFlipX(true);
    r->SetFlipY(true);
    r->RebuildIfDirty();
    // Only the signs change, not the order of the corners, so each corner keeps its UV and the
    // image is mirrored. With the pivot off centre, x now runs from -1.2 to 0.4.
    EXPECT_EQ(mesh.GetVertices(), (std::vector<Vector3>{{-x0, -y0, 0}, {-x0, -y1, 0}, {-x1, -y1, 0}, {-x1, -y0, 0}}));

    // Without a sprite: nothing.
    r->SetSprite(nullptr);
    r->RebuildIfDirty();
    EXPECT_EQ(mesh.GetVertexCount(), 0);
    EXPECT_EQ(r->GetPreferredWidth(), 0);
}

TEST_F(CombinedMeshTest, AnAtlasDecidesTheSprite)
{
    Engine::Sprite* star = MakeSprite("star", {0, 0, 8, 8}, {0.5f, 0.5f});
    Engine::Sprite* moon = MakeSprite("moon", {8, 0, 8, 8}, {0.5f, 0.5f});
    Engine::Sprite* loose = MakeSprite("loose", {16, 0, 8, 8}, {0.5f, 0.5f});
    auto* atlas = Engine::SceneObject::Create("Atlas")->AddComponent<Orvia::UIAtlas>();
    atlas->SetSprites({star, moon}, {"star", "moon"});
    auto* r = Engine::SceneObject::Create("Sprite")->AddComponent<CombinedSpriteRenderer>();
    r->SetMaterial(m_Material);
    // The name is set before there is an atlas to look it up in, so SetAtlas has to resolve it.
    r->SetSpriteName("star");
    r->SetAtlas(atlas);
    EXPECT_EQ(r->GetSprite(), star);
    r->SetSpriteName("moon");
    // The sprite follows the name at once, without waiting for a rebuild.
    EXPECT_EQ(r->GetSprite(), moon);
    // Set directly while an atlas is set: ignored.
    r->SetSprite(loose);
    EXPECT_EQ(r->GetSprite(), moon);
    // A name the atlas does not know: no sprite, nothing drawn.
    r->SetSpriteName("sun");
    // An unknown name must clear the sprite; keeping the moon would show an outdated image.
    EXPECT_EQ(r->GetSprite(), nullptr);
    r->RebuildIfDirty();
    EXPECT_EQ(r->GetMesh()->GetVertexCount(), 0);
    // Clearing the atlas keeps the sprite; then it can be set.
    r->SetSpriteName("star");
    r->SetAtlas(nullptr);
    EXPECT_EQ(r->GetSprite(), star);
    r->SetSprite(loose);
    EXPECT_EQ(r->GetSprite(), loose);
}

TEST_F(CombinedMeshTest, LocalizedTextMesh)
{
    Orvia::Locale::Set("en", Orvia::Locale::Table{{"sign", "Bakery"}});
    Orvia::Locale::Set("fr", Orvia::Locale::Table{{"sign", "Boulangerie"}});
    Orvia::Locale::SetLanguage("en");
    Engine::SceneObject* so = Engine::SceneObject::Create("Sign");
    auto* mesh = so->AddComponent<CombinedTextMesh>();
    auto* fontObject = Engine::SceneObject::Create("Font");
    auto* font = fontObject->AddComponent<Orvia::UIFont>();
    font->SetOwnFont(m_Font);
    font->SetOwnFontSize(33);
    // The localizing component sits on the same object as the text mesh and writes to it: the text
    // found for the key, plus the engine font and size taken from the font component.
    auto* localize = so->AddComponent<Orvia::LocalizeCombinedTextMesh>();
    localize->SetFont(font);
    localize->SetKey("sign");
    EXPECT_EQ(mesh->GetText(), "Bakery");
    EXPECT_EQ(mesh->GetFont(), m_Font);
    EXPECT_EQ(mesh->GetFontSize(), 33);
    // The language change alone must refresh the text; neither the key nor the mesh is touched
    // here.
    Orvia::Locale::SetLanguage("fr");
    EXPECT_EQ(mesh->GetText(), "Boulangerie");
}

TEST_F(CombinedMeshTest, TemplatesAuthorTheFields)
{
    std::string error;
    // The values differ from what the tests above see as defaults, so a field that is skipped
    // while loading shows up. The icon is a nested object, which makes the template cover a child
    // as well.
    Engine::ObjectTemplate* tmpl = RenderTest::Own(Engine::ObjectTemplate::FromText(R"(object Sign {
  Orvia.CombinedTextMesh {
    m_Text "Open all day"
    m_AlignByGeometry true
    m_Alignment LowerCenter
    m_Anchor MiddleCenter
    m_FontSize 30
    m_FontStyle Bold
    m_LineSpacing 1.5
    m_RichText true
    m_Color 1 0.5 0 1
    m_PixelsPerUnit 0
    m_Size 200 40
  }
  object Icon {
    Orvia.CombinedSpriteRenderer {
      m_SpriteName coin
      m_Color 0 0 1 1
      m_FlipX true
      m_FlipY true
    }
  }
}
)",
                                                                                    "Sign.tmpl", error));
    ASSERT_NE(tmpl, nullptr) << error;
    Engine::SceneObject* so = tmpl->Instantiate();
    auto* t = so->GetComponent<CombinedTextMesh>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetText(), "Open all day");
    EXPECT_TRUE(t->GetAlignByGeometry());
    EXPECT_EQ(t->GetAlignment(), Engine::TextAlignment::LowerCenter);
    EXPECT_EQ(t->GetAnchor(), Engine::TextAlignment::MiddleCenter);
    EXPECT_EQ(t->GetFontSize(), 30);
    EXPECT_EQ(t->GetFontStyle(), Engine::FontStyle::Bold);
    EXPECT_FLOAT_EQ(t->GetLineSpacing(), 1.5f);
    EXPECT_TRUE(t->GetRichText());
    EXPECT_EQ(t->GetColor(), Engine::Color(1, 0.5f, 0, 1));
    // The template asks for 0, so stored values go through the same lower limit as
    // SetPixelsPerUnit.
    EXPECT_FLOAT_EQ(t->GetPixelsPerUnit(), CombinedTextMesh::kMinPixelsPerUnit);
    EXPECT_EQ(t->GetSize(), Vector2(200, 40));
    auto* r = so->GetComponentInChildren<CombinedSpriteRenderer>();
    ASSERT_NE(r, nullptr);
    // There is no atlas here, so the name is merely stored and no sprite is looked up.
    EXPECT_EQ(r->GetSpriteName(), "coin");
    EXPECT_EQ(r->GetColor(), Engine::Color(0, 0, 1, 1));
    EXPECT_TRUE(r->GetFlipX());
    EXPECT_TRUE(r->GetFlipY());
}

} // namespace
