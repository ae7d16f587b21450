/*
 * Parses template JSON into trees of TemplateNode and checks names, layers, components and error
 * texts, without building any engine object. Plain templates need only the text. A template that
 * instances another also needs a resolver, which the Library class supplies from a map of texts,
 * reading each one on first request and keeping it. Errors are matched by fragments that include
 * the path of the node at fault.
 */
#include "engine/content/Template.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace engine;

TEST(TemplateTest, ReadsNestedObjectsAndComponents) {
    auto parsed = Template::ParseText(R"({
        "name": "YesNoPopup", "layer": "UI",
        "components": [{"type": "Canvas", "sortingOrder": 3}, {"type": "YesNoPopup"}],
        "children": [
            {"name": "Panel", "children": [
                {"name": "Yes", "active": false, "components": [{"type": "Button", "interactable": true}]}
            ]}
        ]})");
    ASSERT_TRUE(parsed.Ok()) << parsed.GetError().Text();
    // The nodes below are references into the tree that parsed owns, so parsed has to stay alive
    // while they are used.
    const auto& t = parsed.Value();
    const TemplateNode& root = t->Root();
    EXPECT_EQ(root.name, "YesNoPopup");
    EXPECT_EQ(root.layer, "UI");
    ASSERT_EQ(root.components.size(), 2u);
    EXPECT_EQ(root.components[0].type, "Canvas");
    EXPECT_EQ(root.components[0].properties["sortingOrder"], 3);
    // The type is lifted out into its own member; properties keeps only what is meant for the
    // component.
    EXPECT_FALSE(root.components[0].properties.contains("type"));
    const TemplateNode& yes = root.children.at(0).children.at(0);
    EXPECT_EQ(yes.name, "Yes");
    EXPECT_FALSE(yes.active);
    EXPECT_EQ(yes.components.at(0).type, "Button");
}

TEST(TemplateTest, MalformedTemplatesSayWhere) {
    struct Case {
        const char* json;
        const char* error;
    };
    // The path in an error is made of node names from the root down, so a component without a type
    // on B inside A is reported at /A/B.
    const Case cases[] = {
        {"[1]", "not a JSON object"},
        {R"({"name": 3})", "\"name\" is not a string"},
        {R"({"name": "A", "children": [{"name": "B", "components": [{"size": 1}]}]})", "without a \"type\" at /A/B"},
        {R"({"name": "A", "children": {}})", "\"children\" is not an array"},
        {"{", "not JSON"},
    };
    for (const auto& c : cases) {
        auto parsed = Template::ParseText(c.json);
        ASSERT_FALSE(parsed.Ok()) << c.json;
        const std::string error = parsed.GetError().Text();
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // Builds 80 nodes nested in one another around an empty one. Brackets and braces balance, so
    // the text is not refused as broken JSON; only the refusal is checked, not its wording.
    std::string deep;
    for (int i = 0; i < 80; ++i) {
        deep += R"({"name": "n", "children": [)";
    }
    deep += "{}";
    for (int i = 0; i < 80; ++i) {
        deep += "]}";
    }
    EXPECT_FALSE(Template::ParseText(deep).Ok());
}

namespace {

// Templates by key, each read with its own instances resolved from the same library.
class Library {
public:
    explicit Library(std::map<std::string, std::string> texts) : texts_(std::move(texts)) {}
    // Looks first among the templates already read, then parses the stored text, handing on a
    // resolver of the same kind so that instances inside it are resolved in turn. An unknown key
    // or a failed parse comes back as an error. The function holds a pointer to this library,
    // which must therefore stay in place for as long as the resolver is used.
    Template::Resolver Resolver() {
        return [this](const std::string& key) -> base::Result<std::shared_ptr<const Template>> {
            if (auto it = read_.find(key); it != read_.end()) {
                return it->second;
            }
            auto text = texts_.find(key);
            if (text == texts_.end()) {
                return base::Error{{}, "no such template"};
            }
            auto parsed = Template::ParseText(text->second, Resolver());
            if (!parsed.Ok()) {
                return parsed.GetError();
            }
            // Only a successful read is kept, and later requests for the key share the same
            // template object.
            return read_[key] = std::move(parsed).Value();
        };
    }
    // Open to the tests, so that they can look at an instanced template after another one has used
    // it.
    std::map<std::string, std::shared_ptr<const Template>> read_;

private:
    std::map<std::string, std::string> texts_;
};

// The tests reach the children by index: in Panel, Body is child 0 and TitleBar is child 1.
Library Chrome() {
    return Library({
        {"Panel", R"({"name": "Panel", "components": [{"type": "RectTransform", "sizeDelta": [600, 380]}],
            "children": [{"name": "Body", "components": [{"type": "Image", "sprite": "panel"}]},
                         {"name": "TitleBar", "children": [
                             {"name": "Title", "components": [{"type": "Text", "text": "", "fontSize": 34}]}]}]})"},
        {"Badge", R"({"name": "Badge", "components": [{"type": "Image", "sprite": "badge"}]})"},
    });
}

} // namespace

// A node instancing another template is that template's tree under the node's name: the node's components merged
// into its root's (a property given replaces the instanced one, a new type is added), its children after the
// instanced ones, and its parts changed by name path the same way. The instanced template itself stays as it was.
TEST(TemplateTest, ANodeInstancesAnotherTemplateAndSetsItsParts) {
    Library library = Chrome();
    auto parsed = Template::ParseText(R"({"name": "Popup", "children": [
        {"name": "Window", "template": "Panel", "active": false,
         "components": [{"type": "RectTransform", "sizeDelta": [700, 400]}, {"type": "CanvasGroup"}],
         "parts": {"TitleBar/Title": {"components": [{"type": "Text", "text": "پیام"}]},
                   "Body": {"active": false, "children": [{"template": "Badge"}]}},
         "children": [{"name": "Ok"}]}]})",
                                      library.Resolver());
    ASSERT_TRUE(parsed.Ok()) << parsed.GetError().Text();
    const TemplateNode& window = parsed.Value()->Root().children.at(0);
    EXPECT_EQ(window.name, "Window");
    EXPECT_FALSE(window.active);
    // The RectTransform is merged into the one Panel's root already has, and the CanvasGroup is
    // added: 1 + 1 = 2.
    ASSERT_EQ(window.components.size(), 2u);
    // A property is replaced as a whole: the array [700, 400] takes the place of [600, 380].
    EXPECT_EQ(window.components[0].properties["sizeDelta"], nlohmann::json::array({700, 400}));
    EXPECT_EQ(window.components[1].type, "CanvasGroup");
    // Body and TitleBar come from Panel and Ok from the instancing node, so Ok is last, at index
    // 2.
    ASSERT_EQ(window.children.size(), 3u);
    EXPECT_EQ(window.children[2].name, "Ok");
    const TemplateNode& body = window.children[0];
    EXPECT_FALSE(body.active);
    ASSERT_EQ(body.children.size(), 1u);
    // The instancing node gives no name of its own, so the name of the instanced root is kept.
    EXPECT_EQ(body.children[0].name, "Badge");
    EXPECT_EQ(body.children[0].components.at(0).properties["sprite"], "badge");
    const auto& title = window.children[1].children.at(0).components.at(0).properties;
    EXPECT_EQ(title["text"], "پیام");
    // The part sets only the text, so the font size of 34 still comes from Panel.
    EXPECT_EQ(title["fontSize"], 34);
    EXPECT_EQ(library.read_.at("Panel")->Root().children.at(1).children.at(0).components.at(0).properties["text"], "");
}

TEST(TemplateTest, InstancesThatCannotBeMadeSayWhere) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Paths follow the instancing tree, not the instanced one: a fault in the part Body, set on
    // node A, is reported at /A/Body. A template that cannot be read has the resolver's own
    // message quoted in brackets.
    const Case cases[] = {
        {R"({"name": "A", "children": [{"name": "B", "template": "Nope"}]})",
         "instances \"Nope\", which cannot be read (no such template), at /A/B"},
        {R"({"name": "A", "template": "Panel", "parts": {"Title": {}}})", "no part \"Title\" in \"Panel\" at /A"},
        {R"({"name": "A", "template": "Panel", "parts": {"Body": {"components": [{"sprite": 1}]}}})",
         "without a \"type\" at /A/Body"},
        {R"({"name": "A", "template": "Panel", "parts": []})", "\"parts\" is not a JSON object at /A"},
        {R"({"name": "A", "parts": {}})", "\"parts\" without a \"template\""},
        {R"({"name": "A", "template": 5})", "\"template\" is not a template's key"},
    };
    for (const auto& c : cases) {
        // A new library for each case, so nothing read for one case is already there for the next.
        Library library = Chrome();
        auto parsed = Template::ParseText(c.json, library.Resolver());
        ASSERT_FALSE(parsed.Ok()) << c.json;
        const std::string error = parsed.GetError().Text();
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // Without a resolver, a node that names a template is an error and is not quietly read as a
    // plain node.
    auto alone = Template::ParseText(R"({"name": "A", "template": "Panel"})");
    ASSERT_FALSE(alone.Ok());
    EXPECT_NE(alone.GetError().Text().find("where no template can be looked up"), std::string::npos);
}
