/*
 * Checks ray and circle casts against edge colliders, and the length and positions of splines. The
 * fixture lays rails on the right, top and left of the origin on layer 8, and one more at x = 1 on
 * layer 0 that shows whether the mask is obeyed. Casts take a start, a direction of any length, a
 * maximum distance and a layer mask, and report the nearest hit. The tests change colliders and
 * transforms and cast again without stepping the application, so each change has to show at once.
 */
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Spline.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;

namespace {

class CastTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The layer has to match railMask, which is 1 << 8. It is set on the parent before the
        // edges are added, because AddEdge copies the parent's layer at that moment.
        LayerMask::Define(8, "Rail");
        rails = GameObject::Create("Rails");
        rails->SetLayer(8);
        // A box from (-2,-1) to (2,1) split into separate rails, plus a rail on another layer.
        right = AddEdge(rails, {{2, -1}, {2, 1}});
        top = AddEdge(rails, {{-2, 1}, {2, 1}});
        AddEdge(rails, {{-2, -1}, {-2, 1}});
        GameObject* other = GameObject::Create("Other");
        other->SetLayer(0);
        AddEdge(other, {{1, -5}, {1, 5}});
    }
    // Each rail gets its own child object, so a test can destroy one rail alone or move them
    // together through the parent. The points are local to that child.
    static EdgeCollider2D* AddEdge(GameObject* parent, std::vector<Vector2> points) {
        GameObject* go = GameObject::Create("Edge", parent);
        go->SetLayer(parent->Layer());
        auto* e = go->AddComponent<EdgeCollider2D>();
        e->SetPoints(std::move(points));
        return e;
    }
    // Declared before the application, which keeps a pointer to it.
    ManualClock clock;
    Application app{&clock};
    GameObject* rails = nullptr;
    EdgeCollider2D* right = nullptr;
    EdgeCollider2D* top = nullptr;
    uint32_t railMask = 1u << 8;
};

} // namespace

TEST_F(CastTest, CircleCastHitsTheNearestRailFirst) {
    float r = 0.1f;
    RaycastHit2D hits[1];
    // The centre stops at x = 2 - 0.1 = 1.9, where y = 1.9 * 0.25 = 0.475. The top rail would stop
    // it only at y = 0.9, which is x = 3.6. The distance is the length of (1.9, 0.475), so the
    // direction need not be a unit vector.
    int n = Physics2D::CircleCast({0, 0}, r, {1, 0.25f}, hits, 100.0f, railMask);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(hits[0].collider, right); // the top rail is further along this line
    EXPECT_NEAR(hits[0].point.x, 2.0f, 1e-5f);
    EXPECT_NEAR(hits[0].normal.x, -1.0f, 1e-5f);
    EXPECT_NEAR(hits[0].centroid.x, 1.9f, 1e-5f);
    EXPECT_NEAR(hits[0].distance, Vector2(1.9f, 0.475f).Magnitude(), 1e-4f);
    // The contact point moved back along the normal by the radius is the circle's centre.
    Vector2 centre = hits[0].point + hits[0].normal * r;
    EXPECT_NEAR(centre.x, hits[0].centroid.x, 1e-5f);

    // On the diagonal the top rail stops the centre at (0.9, 0.9), well before the right rail
    // could at x = 1.9.
    RaycastHit2D steep = Physics2D::CircleCast({0, 0}, r, {1, 1}, 100.0f, railMask);
    EXPECT_EQ(steep.collider, top);
    EXPECT_NEAR(steep.point.y, 1.0f, 1e-5f);
    EXPECT_NEAR(steep.normal.y, -1.0f, 1e-5f);
    EXPECT_NEAR(steep.centroid.y, 0.9f, 1e-5f);
}

TEST_F(CastTest, MasksDistancesCornersAndDisabledColliders) {
    RaycastHit2D all = Physics2D::Raycast({0, 0}, {1, 0});
    EXPECT_NE(all.collider, right); // the rail at x = 1 on the default layer is nearer
    EXPECT_NEAR(all.distance, 1.0f, 1e-5f);
    // The mask hides the rail at x = 1, and the next one, at x = 2, lies beyond the limit of 1.5.
    // A result without a collider reads as false.
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 1.5f, railMask));
    RaycastHit2D ray = Physics2D::Raycast({0, 0}, {1, 0}, 3.0f, railMask);
    EXPECT_EQ(ray.collider, right);
    // The fraction is the share of the maximum distance: 2 of 3.
    EXPECT_NEAR(ray.fraction, 2.0f / 3.0f, 1e-5f);
    // A circle grazing the end of a rail touches its end point.
    GameObject* post = GameObject::Create("Post", rails);
    post->SetLayer(8);
    auto* stub = post->AddComponent<EdgeCollider2D>();
    stub->SetPoints({{0, 0.5f}, {0, 0.9f}});
    // The centre passes 0.05 below the stub's lower end at (0, 0.5). It touches when it is 0.1
    // away, so sqrt(0.01 - 0.0025) = 0.0866 short of x = 0. The normal is (-0.0866, -0.05) / 0.1 =
    // (-0.866, -0.5), and the distance is 1 - 0.0866 = 0.9134.
    RaycastHit2D graze = Physics2D::CircleCast({-1, 0.45f}, 0.1f, {1, 0}, 5.0f, railMask);
    EXPECT_EQ(graze.collider, stub);
    EXPECT_NEAR(graze.point.y, 0.5f, 1e-5f);
    EXPECT_NEAR(graze.normal.x, -std::sqrt(0.75f), 1e-4f);
    EXPECT_NEAR(graze.normal.y, -0.5f, 1e-4f);
    EXPECT_NEAR(graze.distance, 1.0f - std::sqrt(0.0075f), 1e-4f);
    stub->SetEnabled(false);
    EXPECT_EQ(Physics2D::CircleCast({-1, 0.45f}, 0.1f, {1, 0}, 5.0f, railMask).collider, right);
    // The destroyed rail is out of the casts at once, with no frame in between.
    Object::Destroy(right->GetGameObject());
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 3.0f, railMask));
    // Moved colliders are cast where they are now.
    rails->GetTransform()->SetPosition({0, 1, 0});
    EXPECT_NEAR(Physics2D::Raycast({0, 0}, {0, 1}, 10.0f, railMask).distance, 2.0f, 1e-5f);
}

TEST_F(CastTest, SplineLengthIsMeasuredAgainOnlyWhenThePathOrItsPlacementChanges) {
    GameObject* root = GameObject::Create("Root");
    GameObject* go = GameObject::Create("Rack", root);
    auto* path = go->AddComponent<SplineContainer>();
    path->SetSpline(Spline::Smooth({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 2, 0}}));
    const float base = path->CalculateLength();
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(path->CalculateLength(), base);
    }
    // The hundred reads after the first use the kept length, so only one measurement was made.
    EXPECT_EQ(path->LengthMeasurements(), 1);
    // Each change is seen, and the cached length is the freshly measured one.
    struct Change {
        const char* what;
        std::function<void()> apply;
        float expected;
    };
    GameObject* other = GameObject::Create("Other");
    other->GetTransform()->SetLocalScale({3, 3, 3});
    // The changes build on each other, so their order matters. The scales multiply: 2 for the
    // root, then 2 * 0.5 = 1, then 3 * 0.5 = 1.5 under the new parent, then 2 * 3 * 0.5 = 3. The
    // last change swaps in a spline of length 1, which that scale makes 3.
    const std::vector<Change> changes = {
        {"own position (length kept)", [&] { go->GetTransform()->SetLocalPosition({5, 1, 0}); }, base},
        {"parent scale", [&] { root->GetTransform()->SetLocalScale({2, 2, 2}); }, 2 * base},
        {"own scale", [&] { go->GetTransform()->SetLocalScale({0.5f, 0.5f, 0.5f}); }, base},
        {"new parent", [&] { go->GetTransform()->SetParent(other->GetTransform(), false); }, 1.5f * base},
        {"parent's parent", [&] { other->GetTransform()->SetParent(root->GetTransform(), false); }, 3 * base},
        {"new spline", [&] { path->SetSpline(Spline::Linear({{0, 0, 0}, {1, 0, 0}})); }, 3.0f},
    };
    int measured = 1;
    for (const Change& c : changes) {
        c.apply();
        EXPECT_NEAR(path->CalculateLength(), c.expected, 1e-3f * c.expected) << c.what;
        EXPECT_EQ(path->CalculateLength(), path->CalculateLength()) << c.what;
        // The length was read three times since the change but measured once. Moving the object
        // also costs a measurement, although the length stays the same.
        EXPECT_EQ(path->LengthMeasurements(), ++measured) << c.what;
    }
}

TEST_F(CastTest, SplinePositionsAreSpreadByLength) {
    GameObject* go = GameObject::Create("Rack");
    go->GetTransform()->SetPosition({1, 0, 0});
    auto* path = go->AddComponent<SplineContainer>();
    path->SetSpline(Spline::Linear({{0, 0, 0}, {3, 0, 0}, {3, 1, 0}}));
    EXPECT_NEAR(path->CalculateLength(), 4.0f, 1e-4f);
    // A quarter of the length 4 is 1 along the first segment, and the object's offset makes x = 2.
    // Spreading by points instead would stop halfway along that segment, at x = 2.5.
    Vector3 quarter = path->EvaluatePosition(0.25f);
    EXPECT_NEAR(quarter.x, 2.0f, 1e-4f);
    // 0.875 * 4 = 3.5, which is the whole first segment and half of the second.
    Vector3 end = path->EvaluatePosition(0.875f);
    EXPECT_NEAR(end.x, 4.0f, 1e-4f);
    EXPECT_NEAR(end.y, 0.5f, 1e-4f);
    EXPECT_NEAR(path->EvaluatePosition(2.0f).y, 1.0f, 1e-4f); // clamped
    go->GetTransform()->SetLocalScale({2, 2, 2});
    EXPECT_NEAR(path->CalculateLength(), 8.0f, 1e-3f);
    Spline smooth = Spline::Smooth({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
    // The curve passes through its three points, so it cannot be shorter than the two straight
    // lines of length sqrt(2) between them. The 0.01 allows for measuring error.
    EXPECT_GT(smooth.Length(), 2.0f * std::sqrt(2.0f) - 0.01f);
    EXPECT_NEAR(smooth.EvaluatePosition(0.5f).x, 1.0f, 1e-3f);
    EXPECT_NEAR(smooth.EvaluatePosition(0.5f).y, 1.0f, 1e-3f);
}

TEST_F(CastTest, AnEdgeRadiusThickensTheRailIntoACapsule) {
    right->edgeRadius = 0.05f;
    const float r = 0.1f;
    // Head-on: the circle stops r + edgeRadius short of the line; the point lies on the capsule's face.
    RaycastHit2D face = Physics2D::CircleCast({0, 0}, r, {1, 0}, 100.0f, railMask);
    ASSERT_EQ(face.collider, right);
    EXPECT_NEAR(face.centroid.x, 1.85f, 1e-5f);
    EXPECT_NEAR(face.point.x, 1.95f, 1e-5f);
    EXPECT_NEAR(face.normal.x, -1.0f, 1e-5f);
    EXPECT_NEAR((face.point + face.normal * r).x, face.centroid.x, 1e-5f);
    // Past the rail's end the rounded cap is hit, the normal pointing from the end point to the centre.
    RaycastHit2D cap = Physics2D::CircleCast({0, 1.1f}, r, {1, 0}, 100.0f, railMask);
    ASSERT_EQ(cap.collider, right);
    // The centre is 0.1 above the rail's end and touches at 0.1 + 0.05 = 0.15 from it, so it stops
    // sqrt(0.0225 - 0.01) = 0.1118 short of x = 2. The contact lies a third of the way from the
    // end to the centre, 0.05 / 0.15.
    const float dx = std::sqrt(0.15f * 0.15f - 0.1f * 0.1f);
    EXPECT_NEAR(cap.centroid.x, 2.0f - dx, 1e-4f);
    EXPECT_NEAR(cap.point.x, 2.0f - dx * 0.05f / 0.15f, 1e-4f);
    EXPECT_NEAR(cap.point.y, 1.0f + 0.1f * 0.05f / 0.15f, 1e-4f);
    EXPECT_NEAR(Vector2(cap.point - Vector2{2, 1}).Magnitude(), 0.05f, 1e-5f);
}

TEST_F(CastTest, ACircleStartingAgainstARailIsHeldOnlyWhenItMovesIn) {
    const float r = 0.1f;
    // The centre is 0.05 from the right rail, so the circle already overlaps it. Moving further in
    // gives a hit at distance 0.
    RaycastHit2D in = Physics2D::CircleCast({1.95f, 0}, r, {1, 0.2f}, 100.0f, railMask);
    EXPECT_EQ(in.collider, right);
    EXPECT_EQ(in.distance, 0.0f);
    // Leaving it, or sliding along it, the cast goes on to the next rail.
    RaycastHit2D out = Physics2D::CircleCast({1.95f, 0}, r, {-1, 0}, 100.0f, railMask);
    EXPECT_NE(out.collider, right);
    EXPECT_NEAR(out.centroid.x, -1.9f, 1e-5f);
    // Straight up there is no movement towards the right rail, so the overlap does not hold the
    // circle and it runs on until the top rail stops it at 1 - 0.1 = 0.9.
    RaycastHit2D along = Physics2D::CircleCast({1.95f, 0}, r, {0, 1}, 100.0f, railMask);
    EXPECT_EQ(along.collider, top);
    EXPECT_NEAR(along.centroid.y, 0.9f, 1e-5f);
}
