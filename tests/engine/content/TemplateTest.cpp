#include "engine/content/Template.h"

#include <gtest/gtest.h>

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
    const auto& t = parsed.Value();
    const TemplateNode& root = t->Root();
    EXPECT_EQ(root.name, "YesNoPopup");
    EXPECT_EQ(root.layer, "UI");
    ASSERT_EQ(root.components.size(), 2u);
    EXPECT_EQ(root.components[0].type, "Canvas");
    EXPECT_EQ(root.components[0].properties["sortingOrder"], 3);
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
