// The names of the sixty enemy kinds, as battle messages show them. The
// kinds and their stats are in content/world/enemies.txt; 51..54 are the
// rival at each of his four fights, 59 the sorceress unbound. A name has at
// most seven full-width letters, so that "%sに１２３ポイントのダメージ！"
// fits one row of the message window.
#include "core/content_texts.h"

const char* const kEnemyNameSources[60] = {
    "ウィスプ",          //  0 wisp
    "まどわし茸",        //  1 gloomcap
    "毒ヘビ",            //  2 viper
    "スライム",          //  3 slime
    "火トカゲ",          //  4 fire_lizard
    "ゴブリン",          //  5 goblin
    "大ネズミ",          //  6 giant_rat
    "帝国兵",            //  7 imperial_soldier
    "火吹きコウモリ",    //  8 fire_bat
    "山賊",              //  9 bandit
    "野犬",              // 10 wolf
    "ロックゴーレム",    // 11 rock_golem
    "国境警備兵",        // 12 border_guard
    "盾騎士",            // 13 shield_knight
    "イノシシ",          // 14 wild_boar
    "イビルアイ",        // 15 evil_eye
    "呪い魔女",          // 16 hex_witch
    "ピクシー",          // 17 pixie
    "帝国魔導兵",        // 18 imperial_mage
    "洞窟の番人",        // 19 cave_overseer
    "帝国魔術師",        // 20 imperial_sorcerer
    "ホブゴブリン",      // 21 hobgoblin
    "スケルトン",        // 22 skeleton
    "大サソリ",          // 23 scorpion
    "洞窟グモ",          // 24 cave_spider
    "ゴースト",          // 25 ghost
    "ハーピー",          // 26 harpy
    "ドワーフ坑夫",      // 27 dwarf_miner
    "帝国騎士",          // 28 imperial_knight
    "大カマキリ",        // 29 mantis
    "帝国士官",          // 30 imperial_officer
    "近衛兵",            // 31 royal_guard
    "槍兵",              // 32 halberdier
    "仮面の踊り子",      // 33 masked_dancer
    "鉄のゴーレム",      // 34 iron_golem
    "城の衛兵",          // 35 castle_guard
    "戦闘魔導士",        // 36 battle_mage
    "疫病ネズミ",        // 37 plague_rat
    "センチネル",        // 38 sentinel
    "グール",            // 39 ghoul
    "ヘルハウンド",      // 40 hellhound
    "サラマンダー",      // 41 salamander
    "闇の司祭",          // 42 dark_priest
    "ガーゴイル",        // 43 gargoyle
    "動く鎧",            // 44 living_armour
    "アルトの影",        // 45 shadow_hero
    "セリアの影",        // 46 shadow_heroine
    "クロトの影",        // 47 shadow_thief
    "ロドリクの影",      // 48 shadow_mage
    "帝国僧兵",          // 49 imperial_cleric
    "眠れる衛兵",        // 50 sleeping_guard
    "ゼクス",            // 51 rival_first
    "ゼクス",            // 52 rival_second
    "ゼクス",            // 53 rival_third
    "ゼクス",            // 54 rival_last
    "近衛騎士",          // 55 keep_guard
    "総司令ガイウス",    // 56 high_commander
    "皇子ユリウス",      // 57 elder_prince
    "魔女帝ヴェルナ",    // 58 sorceress
    "真なる魔女帝",      // 59 sorceress_unbound
};
