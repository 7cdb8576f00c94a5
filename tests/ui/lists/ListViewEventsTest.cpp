// The lists' cell events reach the view that fetched them through its component collection,
// after a delegate a script had already set, and once however often the collection is fetched.

// First: a view holds its root by handle, which needs the complete type.
#include "orvia/ui/views/UIViewRoot.h"

#include "orvia/ui/lists/UIGridView.h"
#include "orvia/ui/lists/UIListView.h"
#include "orvia/ui/lists/UITableView.h"
#include "orvia/ui/views/UIComponentCollection.h"
#include "orvia/ui/views/UIView.h"
#include "platform/engine/SceneObject.h"
#include "tests/platform/engine/EngineFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace Orvia;

// Writes each event it receives as one line of text, with the name of the sending list, so a test
// can compare the whole run, order and repeats included. The handlers read nothing from the cell
// or the clicked object, which is why the test can pass null for both.
class RecordingView : public UIView
{
public:
    static inline const char* kClassName = "Recording";
    std::vector<std::string> heard;
    const Class& GetClass() const override { return ClassOf<RecordingView>(); }
    std::string templatePath() const override { return "UI/Recording"; }
    void OnTableViewCellInit(Engine::Component* table, Engine::Component*, const LuaBind::LuaValue&) override
    {
        heard.push_back("init " + table->GetName());
    }
    void OnTableViewSelected(Engine::Component* table, const LuaBind::LuaValue&) override
    {
        heard.push_back("selected " + table->GetName());
    }
    void OnTableViewCellClick(Engine::Component* table, Engine::Component*, Engine::SceneObject*,
                              const LuaBind::LuaValue&) override
    {
        heard.push_back("table click " + table->GetName());
    }
    // Group events arrive here as well as cell events; a group update for category 2 comes with
    // index -1 and is recorded as "2:-1".
    void OnScrollViewCellUpdate(Engine::Component* list, Engine::Component*, int32_t category, int32_t index) override
    {
        heard.push_back("update " + list->GetName() + " " + std::to_string(category) + ":" + std::to_string(index));
    }
    void OnScrollViewCellClick(Engine::Component* list, Engine::Component*, Engine::SceneObject*, int32_t category,
                               int32_t index) override
    {
        heard.push_back("click " + list->GetName() + " " + std::to_string(category) + ":" + std::to_string(index));
    }
};

class ListViewEventsTest : public EngineTest::EngineFixture
{
};

TEST_F(ListViewEventsTest, CellEventsOfTablesListsAndGridsReachTheViewAfterTheScriptsOwnDelegate)
{
    // Inactive, so the lists never wake: only their delegates are exercised.
    Engine::SceneObject* screen = Engine::SceneObject::CreateWithRectangle("Screen");
    screen->SetActive(false);
    auto* table =
        Engine::SceneObject::CreateWithRectangle("Table", screen->GetTransform())->AddComponent<UITableView>();
    auto* list = Engine::SceneObject::CreateWithRectangle("List", screen->GetTransform())->AddComponent<UIListView>();
    auto* grid = Engine::SceneObject::CreateWithRectangle("Grid", screen->GetTransform())->AddComponent<UIGridView>();
    auto* collection = screen->AddComponent<UIComponentCollection>();
    collection->components = {table, list, grid};

    std::vector<std::string> own;
    table->onCellInit = UITableView::OnCellEvent(
        [&own](UITableView*, UITableViewCell*, LuaBind::LuaValue) { own.push_back("own init"); });
    list->onCellClick = OnScrollViewCellClickEvent([&own](IScrollView*, UIRecyclableCell*, Engine::SceneObject*,
                                                          int32_t, int32_t) { own.push_back("own click"); });

    auto view = std::make_shared<RecordingView>();
    view->GetComponents(screen->GetTransform(), true);
    view->GetComponents(screen->GetTransform(), true); // a second fetch wires nothing more

    LuaBind::LuaValue none;
    table->onCellInit(table, nullptr, none);
    table->onSelected(table, none);
    table->onCellClick(table, nullptr, nullptr, none);
    list->onCellUpdate(list, nullptr, 0, 3);
    list->onCellClick(list, nullptr, nullptr, 0, 4);
    grid->onCellUpdate(grid, nullptr, 1, 2);
    grid->onCellGroupUpdate(grid, nullptr, 2, -1);
    grid->onCellGroupClick(grid, nullptr, nullptr, 2, -1);
    EXPECT_EQ(own, (std::vector<std::string>{"own init", "own click"}));
    EXPECT_EQ(view->heard,
              (std::vector<std::string>{"init Table", "selected Table", "table click Table", "update List 0:3",
                                        "click List 0:4", "update Grid 1:2", "update Grid 2:-1", "click Grid 2:-1"}));

    // A view that has gone hears nothing more, and nothing breaks.
    view.reset();
    list->onCellUpdate(list, nullptr, 0, 5);
}

} // namespace
