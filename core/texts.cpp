/*
 * Keeps the CP932 forms of the fixed texts: PrepareTexts passes each UTF-8 source entry through
 * Sjis into the matching global pointer array. Until it runs, those arrays hold null pointers, as
 * static storage starts zeroed.
 */
#include "core/texts.h"

#include "core/content_texts.h"
#include "core/sjis.h"

const char* member_names[PARTY_SIZE];
const char* weapon_names[PARTY_SIZE];
const char* special_move_names[PARTY_SIZE];
const char* status_letters[8];
const char* fullwidth_digits[10];
const char* helper_names[HELPER_KINDS];
const char* enemy_names[ENEMY_KINDS];
const char* talk_texts[100];

namespace {

const char* const kMemberNames[PARTY_SIZE] = {"アルト", "セリア", "クロト", "ロドリク"};
const char* const kWeaponNames[PARTY_SIZE] = {"ブロードソード", "銀のナイフ", "双短剣", "樫の杖"};
const char* const kSpecialMoveNames[PARTY_SIZE] = {"ブーメラン", "乱れ突き", "影隠れ", "杖払い"};
const char* const kStatusLetters[8] = {"守", "逆", "跳", "毒", "痺", "低", "黙", "眩"};
const char* const kFullwidthDigits[10] = {"０", "１", "２", "３", "４",
                                          "５", "６", "７", "８", "９"};
const char* const kHelperNames[HELPER_KINDS] = {
    "薬師", "祈祷師", "司祭", "封じ屋", "足払い", "身代わり",
    "脅し屋", "荷物持ち", "斥候", "カラス使い", "旅芸人", "吟遊詩人"};

// N is deduced from both arrays, so a source table of another length, such as kEnemyNameSources
// against ENEMY_KINDS, fails to compile.
template <size_t N>
void Convert(const char* (&out)[N], const char* const (&in)[N]) {
  for (size_t i = 0; i < N; i++) out[i] = Sjis(in[i]);
}

}  // namespace

void PrepareTexts() {
  Convert(member_names, kMemberNames);
  Convert(weapon_names, kWeaponNames);
  Convert(special_move_names, kSpecialMoveNames);
  Convert(status_letters, kStatusLetters);
  Convert(fullwidth_digits, kFullwidthDigits);
  Convert(helper_names, kHelperNames);
  Convert(enemy_names, kEnemyNameSources);
  Convert(talk_texts, kTalkTextSources);
}
