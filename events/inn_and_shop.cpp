// The inn and the helper shop: the keepers of the one inn room and the one
// shop room of the interiors, whom every inn and shop door leads to.
#include <cstdio>

#include "core/assets.h"
#include "core/field_view.h"
#include "core/menu.h"
#include "core/message_window.h"
#include "core/party_panel.h"
#include "core/sjis.h"
#include "core/texts.h"
#include "events/scenes.h"
#include "events/story_blocks.h"

namespace {

// One night's price in coins, checked and taken in RunInn.
constexpr int32_t INN_PRICE = 10;
constexpr int32_t HELPER_USES_BOUGHT = 5;
// Each stay takes this much from every member's charge, never below 0.
constexpr int32_t INN_CHARGE_LOSS = 5;

PackedColor White() { return PackColor(255, 255, 255); }

void TooPoor() { ShowMessage(Sjis("お金が無い。びんぼー。"), MSG_WAIT_KEY, 0, White()); }

// A price in full-width digits, standing at x 200 on its row: hundreds and
// tens only where the price has them.
void ShowPrice(int32_t price, int32_t row) {
  char text[64];
  // Example: 85 skips the hundreds and shows 8 then 5; 5 shows one digit; 0 still shows a single
  // full-width zero.
  std::snprintf(text, sizeof text, Sjis("　　　　　　　　　%s%s%s"),
                price < 100 ? "" : fullwidth_digits[(price / 100) % 10],
                price < 10 ? "" : fullwidth_digits[(price / 10) % 10], fullwidth_digits[price % 10]);
  ShowMessage(text, MSG_INSTANT, row, White());
}

}  // namespace

void RunInn() {
  // Any non-zero answer leaves after half a second without charging.
  if (AskYesNo(Sjis("一泊コイン１０枚になります。泊まりますか？")) != 0) {
    WaitMilliseconds(500);
    return;
  }
  if (coins < INN_PRICE) {
    TooPoor();
    return;
  }
  ShowMessage(Sjis("それではごゆっくりどうぞ。"), MSG_WAIT_KEY, 0, White());
  // inn_stayed lives in vars, so the first-stay talk plays once and a save keeps that.
  if (inn_stayed == 0) {
    inn_stayed = 1;
    Say({
        {Speaker::kHeroine, "宿屋に泊まるなんて、\nなんだか本当に旅をしてるみたい。"},
        {Speaker::kHero, "本当に旅をしてるんだよ。\n……なんだか、楽しそうだな。"},
        {Speaker::kHeroine, "お城にいたころは、\nこんなふうに自由に\n出歩けなかったから。"},
        {Speaker::kWhite, "（その夜は、久しぶりに\nぐっすりと眠れた。）"},
    });
  }
  FadeField(FADE_OUT_BLACK);
  for (int32_t i = 0; i < PARTY_SIZE; i++) {
    Combatant& m = combatants[i];
    m.hp = m.max_hp;
    m.mp = m.max_mp;
    m.charge -= INN_CHARGE_LOSS;
    if (m.charge < 0) m.charge = 0;
  }
  coins -= INN_PRICE;
  // Draws the panel with the refilled values for three frames before fading back in.
  for (int32_t i = 0; i < 3; i++) {
    DrawStatusPanel();
    PresentFrame();
  }
  FadeField(FADE_IN_BLACK);
}

void RunShop() {
  DrawField();
  DrawStatusPanel();
  DrawImageAt(10, 350, img_message_frame, 0);
  ShowPrice(helper_prices[shop_helpers[0]], 1);
  ShowPrice(helper_prices[shop_helpers[1]], 2);
  ShowMessage(Sjis("いいヘルパーが揃ってますよ！いかが？"), MSG_INSTANT, 0, White());
  const int32_t k = ChooseOption(20, 385, 1, helper_names[shop_helpers[0]], 1,
                                 helper_names[shop_helpers[1]], 1, Sjis("買わない"), 0, "");
  // ChooseOption's 0 and 1 are the two helpers; the third option or any other result leaves.
  if (k != 0 && k != 1) {
    WaitMilliseconds(500);
    return;
  }
  // helper is the helper number minus one: it indexes prices and names directly and is stored plus
  // one, since a slot value of 0 means empty.
  const int32_t helper = shop_helpers[k];
  if (coins < helper_prices[helper]) {
    TooPoor();
    WaitMilliseconds(500);
    return;
  }
  int32_t slot = -1;
  for (int32_t j = 0; j < 3; j++) {
    // A value of 0 or less counts as a free slot.
    if (helper_slots[j] <= 0) {
      slot = j;
      break;
    }
  }
  if (slot < 0) {
    ShowMessage(Sjis("もうこれ以上連れて行けませんが・・・"), MSG_WAIT_KEY, 0, White());
    return;
  }
  ShowMessage(Sjis("ありがとうございます。"), MSG_WAIT_KEY, 0, White());
  helper_slots[slot] = helper + 1;
  // UseHelper empties the slot again once these five uses are spent.
  helper_uses[slot] = HELPER_USES_BOUGHT;
  coins -= helper_prices[helper];
  DrawStatusPanel();
}
