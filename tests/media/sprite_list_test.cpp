// The sprite list's order and removal: a node goes before every node of equal or higher
// priority; removing one links its neighbours; the head and nothing cannot be removed, and
// every removal answers 1.
#include "media/sprite.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<const SpriteNode*> listed()
{
    std::vector<const SpriteNode*> out;
    for (const SpriteNode* n = klSpriteHead()->next; n; n = n->next)
        out.push_back(n);
    return out;
}

class SpriteList : public ::testing::Test {
protected:
    void SetUp() override { klSpriteInit(); }
    void TearDown() override { klSpriteRelease(); }
};

TEST_F(SpriteList, RemovingTheLastNodeMakesTheOneBeforeItTheTail)
{
    SpriteNode* a = klSpriteAdd(1);
    SpriteNode* b = klSpriteAdd(2);
    EXPECT_EQ(klSpriteRemove(b), 1);
    EXPECT_EQ(listed(), (std::vector<const SpriteNode*>{a}));
    EXPECT_EQ(a->next, nullptr);
    EXPECT_EQ(a->previous, klSpriteHead());
}

TEST_F(SpriteList, TheHeadAndNothingAreLeftAloneAndAnswerOne)
{
    SpriteNode* a = klSpriteAdd(3);
    SpriteNode* b = klSpriteAdd(3); // equal priority: before the older one
    SpriteNode unlinked;
    EXPECT_EQ(klSpriteRemove(nullptr), 1);
    EXPECT_EQ(klSpriteRemove(klSpriteHead()), 1);
    EXPECT_EQ(klSpriteRemove(&unlinked), 1);
    EXPECT_EQ(listed(), (std::vector<const SpriteNode*>{b, a}));
    EXPECT_EQ(klSpriteHead()->previous, nullptr);
    EXPECT_EQ(b->previous, klSpriteHead());
}

} // namespace
