/*
 * Keeps the help pages as compiled-in constants and hands one of them out by tab number and
 * language. Two parallel tables, one English and one Turkish, share the same tab order, so a
 * single index picks the same page in both. markup() brings the index into range, chooses the
 * table and copies the text into a QString, with the light markup and the {support} markers still
 * in it. HelpLegalModal::content() then turns the markup into rich text and fills in the address.
 * The tables are constant, so calls share no changing state.
 */
#include "ui/HelpLegalTexts.h"

namespace gw {

namespace {

// An entry's position is its tab number, so a page moved here must also move in TR, in
// HelpLegalModal's TAB_ constants and in its tab_texts(). The entries are raw literals: line
// breaks and quotes count as typed, backslash escapes do not work, and the text ends at the first
// closing parenthesis directly followed by a double quote. Spaces added to indent the source would
// therefore become part of the page. The commas matter too: two literals without one between them
// join into a single page, and the last slot is left null.
const char16_t* const EN[HelpLegalTexts::TAB_COUNT] = {
    uR"([b][color=#fde047]🐠 Gillwick — Questions & Player Guide[/color][/b]
Updated December 2026 · Built to follow the Google Play and App Store family policies.

Welcome, little swimmer! Here is everything you need to know before you dive in.

[b][color=#38bdf8]1. What is Gillwick?[/color][/b]
Gillwick is an ocean game for children. You steer one fish through a big 3D sea that you share with other players and with friendly bot fish.

[b][color=#38bdf8]2. How do I play and grow?[/color][/b]
• Eat the little food creatures and the minnow schools to score points.
• Bite fish that are smaller than you. Stay away from bigger ones!
• There is no size limit: keep eating and you keep growing.
• Every 2200 points past 5800 you climb one more 👑 Ocean Emperor tier.

[b][color=#38bdf8]3. Boost and escape[/color][/b]
Hold the boost to swim 1.75 times faster. Boosting needs more than 15 points, or a fresh bite from a bigger fish, so you can always get away when you are in danger.

[b][color=#38bdf8]4. The fish market[/color][/b]
New fish unlock for good when your level is high enough. You can also watch a few short ads to try a fish for one whole week; afterwards you swim as the clownfish again.

[b][color=#38bdf8]5. Controls and connection[/color][/b]
• Desktop: W A S D or the arrow keys to swim, the mouse to look around, Space or Shift to boost.
• Phone: the joystick on the left to swim, drag on the right to look, the boost button to dash.
• If the connection drops, Gillwick reconnects by itself and puts you back in your room.
Still stuck? Write to {support}.)",

    uR"([b][color=#fde047]🔒 Gillwick — Privacy Policy[/color][/b]
Updated December 2026 · Written to follow the Google Play Families and App Store Kids policies.

We collect as little as we can and we never sell anything about you.

[b][color=#38bdf8]1. Who is responsible[/color][/b]
The Gillwick team runs the game and is responsible for your data. You can always reach us at {support}.

[b][color=#38bdf8]2. What we collect[/color][/b]
• Guest players: a nickname and a random player id made on your device.
• Google players: your Google account id, e-mail address and the nickname you choose.
• Game progress: level, experience, fish you unlocked, best score and fish eaten.
• Network data: the address your device connects from, used only to run the match.

[b][color=#38bdf8]3. Sharing and security[/color][/b]
Your data stays on our game servers. We share it with nobody, except when the law requires it. Your sign-in token is kept in your device's protected storage, and our servers talk to the game over the network only as much as the match needs.

[b][color=#38bdf8]4. Children's privacy[/color][/b]
Gillwick is made for children and follows COPPA and GDPR-K. We ask for no real name, no photo and no location, and there is no open chat. A parent or guardian can ask us at any time to see or delete a child's data: write to {support} or use the Data & Deletion tab.)",

    uR"([b][color=#fde047]📜 Gillwick — Terms of Service[/color][/b]
Updated December 2026 · In line with the Google Play and App Store policies.

By playing Gillwick you agree to these simple rules.

[b][color=#38bdf8]1. Your licence to play[/color][/b]
We give you a personal, free licence to install and play Gillwick on your own devices. You may not sell, copy or change the game, or run your own copy of its servers for others.

[b][color=#38bdf8]2. Play fair and be kind[/color][/b]
• Choose a friendly nickname; rude or hurtful names are changed or removed.
• No cheating, bots, tricks with the game's network traffic or attacks on our servers.
• Players who break these rules may lose their account.

[b][color=#38bdf8]3. Our creations[/color][/b]
The fish, the ocean, the artwork, the sounds and the name Gillwick belong to the Gillwick team. Your nickname stays yours.

[b][color=#38bdf8]4. Updates and disclaimer[/color][/b]
We keep improving the game, so features, fish and these terms may change; we show the date of the last update at the top. Gillwick is offered as it is: we do our best to keep it running, but we cannot promise that the servers are always available. Questions? Write to {support}.)",

    uR"([b][color=#fde047]🗑️ Gillwick — Your Data & Account Deletion[/color][/b]
Updated December 2026 · Follows the Google Play and App Store account deletion rules.

You can ask us to delete your account and everything linked to it at any time.

[b][color=#38bdf8]1. What is deleted[/color][/b]
• Your account: nickname, player id and, for Google players, the linked e-mail address.
• Your progress: level, experience, unlocked fish, scores and statistics.
• Your notifications and the push token of your device.

[b][color=#38bdf8]2. How to ask[/color][/b]
Press the "Request Deletion" button below. It opens your mail app with a ready message that names your account; just send it. You can also write to {support} yourself and tell us your nickname and player id.

[b][color=#38bdf8]3. How long it takes[/color][/b]
We answer within 7 days and delete the data within 30 days of your request. Copies in our safety backups disappear within a further 30 days. After that nothing about your account is left, and the deletion cannot be undone.)",
};

// The same pages in the same order as EN. The compiler rejects more entries than TAB_COUNT but
// leaves missing ones null, and markup() does not fall back to English for them, so a new tab
// needs a text in both tables. Figures are repeated by hand, such as 5800 and 2200 points, the
// speed factor written 1.75 there and 1,75 here, and the 7 and 30 day terms; change them in both.
// The button named on the deletion page must match HelpLegalModal::delete_text(). {support} stays
// untranslated because content() searches for that exact spelling.
const char16_t* const TR[HelpLegalTexts::TAB_COUNT] = {
    uR"([b][color=#fde047]🐠 Gillwick — Sorular & Oyuncu Rehberi[/color][/b]
Güncelleme: Aralık 2026 · Google Play ve App Store aile politikalarına uygun olarak hazırlandı.

Hoş geldin küçük yüzücü! Dalmadan önce bilmen gereken her şey burada.

[b][color=#38bdf8]1. Gillwick nedir?[/color][/b]
Gillwick çocuklar için bir okyanus oyunudur. Diğer oyuncularla ve dost canlısı bot balıklarla paylaştığın büyük bir 3D denizde bir balığı yönetirsin.

[b][color=#38bdf8]2. Nasıl oynanır ve büyünür?[/color][/b]
• Puan kazanmak için küçük yem canlılarını ve küçük balık sürülerini ye.
• Senden küçük balıkları ısır. Büyüklerden uzak dur!
• Boyut sınırı yoktur: yedikçe büyümeye devam edersin.
• 5800 puandan sonra her 2200 puanda bir 👑 Okyanus İmparatoru kademesi atlarsın.

[b][color=#38bdf8]3. Hızlanma ve kaçış[/color][/b]
Hızlanmayı basılı tut, 1,75 kat hızlı yüz. Hızlanmak için 15 puandan fazlası ya da büyük bir balıktan yeni yenmiş bir ısırık gerekir; böylece tehlikede her zaman kaçabilirsin.

[b][color=#38bdf8]4. Balık pazarı[/color][/b]
Yeni balıklar seviyen yeterince yükselince kalıcı olarak açılır. Birkaç kısa reklam izleyerek bir balığı tam bir hafta deneyebilirsin; sonra yeniden palyaço balığı olursun.

[b][color=#38bdf8]5. Kontroller ve bağlantı[/color][/b]
• Bilgisayar: yüzmek için W A S D ya da ok tuşları, bakmak için fare, hızlanmak için Boşluk veya Shift.
• Telefon: yüzmek için soldaki joystick, bakmak için sağda sürükle, atılmak için hızlanma düğmesi.
• Bağlantı koparsa Gillwick kendiliğinden yeniden bağlanır ve seni odana geri götürür.
Takıldın mı? {support} adresine yaz.)",

    uR"([b][color=#fde047]🔒 Gillwick — Gizlilik Politikası[/color][/b]
Güncelleme: Aralık 2026 · Google Play Aile ve App Store Çocuk politikalarına uygun olarak yazıldı.

Olabildiğince az veri topluyoruz ve seninle ilgili hiçbir şeyi asla satmıyoruz.

[b][color=#38bdf8]1. Sorumlu kim?[/color][/b]
Oyunu Gillwick ekibi yürütür ve verilerinden o sorumludur. Bize her zaman {support} adresinden ulaşabilirsin.

[b][color=#38bdf8]2. Neler topluyoruz?[/color][/b]
• Misafir oyuncular: bir takma ad ve cihazında üretilen rastgele bir oyuncu kimliği.
• Google oyuncuları: Google hesap kimliğin, e-posta adresin ve seçtiğin takma ad.
• Oyun ilerlemesi: seviye, deneyim, açtığın balıklar, en yüksek puan ve yenen balıklar.
• Ağ verileri: cihazının bağlandığı adres; yalnızca maçı yürütmek için kullanılır.

[b][color=#38bdf8]3. Paylaşım ve güvenlik[/color][/b]
Verilerin oyun sunucularımızda kalır. Yasanın gerektirdiği durumlar dışında kimseyle paylaşmayız. Giriş anahtarın cihazının korumalı deposunda saklanır ve sunucularımız oyunla yalnızca maçın gerektirdiği kadar haberleşir.

[b][color=#38bdf8]4. Çocukların gizliliği[/color][/b]
Gillwick çocuklar için yapıldı ve COPPA ile GDPR-K kurallarına uyar. Gerçek ad, fotoğraf ya da konum istemeyiz ve açık sohbet yoktur. Bir ebeveyn ya da veli, çocuğun verilerini görmeyi veya silmeyi her zaman isteyebilir: {support} adresine yazın ya da Veri & Hesap Silme sekmesini kullanın.)",

    uR"([b][color=#fde047]📜 Gillwick — Kullanım Şartları[/color][/b]
Güncelleme: Aralık 2026 · Google Play ve App Store politikalarıyla uyumludur.

Gillwick'i oynayarak bu basit kuralları kabul etmiş olursun.

[b][color=#38bdf8]1. Oynama lisansın[/color][/b]
Sana Gillwick'i kendi cihazlarına kurup oynaman için kişisel ve ücretsiz bir lisans veriyoruz. Oyunu satamaz, kopyalayamaz ya da değiştiremezsin; sunucularının bir kopyasını başkaları için çalıştıramazsın.

[b][color=#38bdf8]2. Adil oyna, nazik ol[/color][/b]
• Dostça bir takma ad seç; kaba ya da incitici adlar değiştirilir veya kaldırılır.
• Hile, bot, oyunun ağ trafiğiyle oynamak ya da sunucularımıza saldırmak yasaktır.
• Bu kuralları çiğneyen oyuncular hesaplarını kaybedebilir.

[b][color=#38bdf8]3. Bizim eserlerimiz[/color][/b]
Balıklar, okyanus, çizimler, sesler ve Gillwick adı Gillwick ekibine aittir. Takma adın ise senin olarak kalır.

[b][color=#38bdf8]4. Güncellemeler ve sorumluluk reddi[/color][/b]
Oyunu sürekli geliştiriyoruz; özellikler, balıklar ve bu şartlar değişebilir. Son güncellemenin tarihini en üstte gösteriyoruz. Gillwick olduğu gibi sunulur: çalışır durumda tutmak için elimizden geleni yaparız ama sunucuların her zaman açık olacağına söz veremeyiz. Soruların mı var? {support} adresine yaz.)",

    uR"([b][color=#fde047]🗑️ Gillwick — Verilerin & Hesap Silme[/color][/b]
Güncelleme: Aralık 2026 · Google Play ve App Store hesap silme kurallarına uyar.

Hesabının ve ona bağlı her şeyin silinmesini istediğin zaman isteyebilirsin.

[b][color=#38bdf8]1. Neler silinir?[/color][/b]
• Hesabın: takma ad, oyuncu kimliği ve Google oyuncuları için bağlı e-posta adresi.
• İlerlemen: seviye, deneyim, açılan balıklar, puanlar ve istatistikler.
• Bildirimlerin ve cihazının bildirim anahtarı.

[b][color=#38bdf8]2. Nasıl istenir?[/color][/b]
Aşağıdaki "Veri Silme Talebi" düğmesine bas. Hesabını belirten hazır bir iletiyle e-posta uygulamanı açar; sadece gönder. İstersen {support} adresine kendin yazıp takma adını ve oyuncu kimliğini de bildirebilirsin.

[b][color=#38bdf8]3. Ne kadar sürer?[/color][/b]
7 gün içinde yanıt veririz ve verileri talebinden sonraki 30 gün içinde sileriz. Güvenlik yedeklerimizdeki kopyalar da sonraki 30 gün içinde kaybolur. Bundan sonra hesabınla ilgili hiçbir şey kalmaz ve silme işlemi geri alınamaz.)",
};

} // namespace

// Settles the tab first and the language second, each with its own fallback, so every pair of
// arguments leads to a table entry. For example, tab 3 with "tr" gives TR[3], the Turkish deletion
// page, while tab 9 with "de" first becomes tab 0 and then gives EN[0], the English FAQ.
QString HelpLegalTexts::markup(int tab, const QString& lang) {
    // The check must come before either table is read, since indexing outside a plain array is
    // undefined behaviour. With TAB_COUNT at 4 the valid numbers are 0 to 3, so both -1 and 4 fall
    // back to the FAQ. HelpLegalModal::_switch_tab() clamps instead, taking 4 to 3, so a tab that
    // comes from the modal is already in range here.
    if (tab < 0 || tab >= TAB_COUNT) {
        tab = 0;
    }
    // The comparison is exact and case-sensitive: "tr" selects Turkish, while "TR", "tr_TR" and an
    // empty string all select English. HelpLegalModal::content() passes plain "tr" or "en". The
    // pointer refers to a literal that lives as long as the program, so there is nothing to free.
    const char16_t* text = lang == QLatin1String("tr") ? TR[tab] : EN[tab];
    // No length is passed, so the copy runs up to the literal's terminating zero; a zero character
    // inside a page would cut it short there. The u prefix of the literals makes them UTF-16,
    // which is what this conversion expects, and emoji outside the basic range take two units
    // each. The caller gets a string of its own and can edit it, as content() does, without
    // touching the tables.
    return QString::fromUtf16(text);
}

} // namespace gw
