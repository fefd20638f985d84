// Tests of where the ads sit on the screen and which presses they take.
#include <gtest/gtest.h>

#include "platform/adservice/ad_service.h"
#include "platform/render/ad_overlay.h"

namespace trackpaws {
namespace {

constexpr glm::vec2 kScreen{1280.0f, 720.0f};

// A network with one loaded banner at the top and one interstitial, its actions run at once.
class AdOverlayTest : public ::testing::Test {
 protected:
  AdOverlayTest() : service([](std::function<void()> a) { a(); }, 1) {
    service.initialize({});
    run_to(1.0);
    banner = service.create_banner_view("b", AdSize::smart_banner(), AdPosition::Top);
    banner->on_opening = [this] { ++opened; };
    banner->load({});
    interstitial = service.create_interstitial("i");
    interstitial->load({});
    run_to(3.0);
  }
  void run_to(double time) {
    // The clock moves in steps of 0.1, and repeated sums of 0.1 drift a little. Without the 1e-9
    // slack, a sum just short of the target would bring one step too many.
    while (service.now() < time - 1e-9)
      service.catch_up(service.now() + 0.1);
  }

  AdService service;
  std::shared_ptr<BannerView> banner;
  std::shared_ptr<FullScreenAd> interstitial;
  int opened = 0;
};

TEST_F(AdOverlayTest, TheBannerIsAStripAcrossTheTopAndATapOnItOpensIt) {
  const AdLayout layout = ad_layout(service, kScreen);
  ASSERT_EQ(layout.banners.size(), 1u);
  EXPECT_EQ(layout.banners[0].rect.max, kScreen);
  EXPECT_EQ(layout.banners[0].rect.min.x, 0.0f);
  EXPECT_FALSE(ads_take_press(service, {640, 300}, kScreen));  // the game's
  EXPECT_TRUE(ads_take_press(service, {640, 700}, kScreen));
  run_to(3.2);
  EXPECT_EQ(opened, 1);
}

TEST_F(AdOverlayTest, AMediumBannerIsThreeHundredByTwoHundredFiftyScaledAtTheBottomLeft) {
  auto medium = service.create_banner_view("m", AdSize::medium_rectangle(), AdPosition::BottomLeft);
  medium->load({});
  run_to(4.5);
  const glm::vec2 half = kScreen / 2.0f;
  for (const AdLayout::Banner& b : ad_layout(service, half).banners) {
    // The fixture's top banner is laid out too and has to be passed over. On a half-size screen
    // the width is 300 * 0.5 = 150.
    if (b.view != medium) continue;
    EXPECT_EQ(b.rect.min, glm::vec2(0.0f));
    EXPECT_FLOAT_EQ(b.rect.size().x, 150.0f);
    return;
  }
  ADD_FAILURE() << "no medium banner laid out";
}

// A phone held upright shows its ads as big as held wide: sized by the shorter side.
TEST_F(AdOverlayTest, APortraitScreenSizesTheAdsByItsShorterSide) {
  auto medium = service.create_banner_view("m", AdSize::medium_rectangle(), AdPosition::BottomLeft);
  medium->load({});
  run_to(4.5);
  const glm::vec2 upright{720.0f, 1280.0f};
  const AdLayout layout = ad_layout(service, upright);
  ASSERT_EQ(layout.banners.size(), 2u);
  for (const AdLayout::Banner& b : layout.banners) {
    if (b.view == medium) {
      EXPECT_EQ(b.rect, (ScreenRect{{0.0f, 0.0f}, {300.0f, 250.0f}}));
    } else {
      EXPECT_EQ(b.rect, (ScreenRect{{0.0f, 1230.0f}, upright}));
    }
  }
}

TEST_F(AdOverlayTest, AFullScreenAdTakesEveryPressAndClosesOnlyOnceItsButtonShows) {
  interstitial->show();
  run_to(3.2);
  const AdLayout layout = ad_layout(service, kScreen);
  ASSERT_TRUE(layout.full_screen);
  const glm::vec2 close = (layout.close_button.min + layout.close_button.max) / 2.0f;
  EXPECT_TRUE(ads_take_press(service, {900, 300}, kScreen));  // not the game's
  EXPECT_TRUE(ads_take_press(service, close, kScreen));
  // The ad went up at about 3.0, so at 3.2 the press is taken but changes nothing; the same press
  // at 6.5 closes it.
  EXPECT_TRUE(service.presentation());  // too early to close
  run_to(6.5);
  EXPECT_TRUE(ads_take_press(service, close, kScreen));
  EXPECT_FALSE(service.presentation());
}

}  // namespace
}  // namespace trackpaws
