// Texts of the menus, settings, sign-in, library and prompts, and the two
// texts that name the server's host.
#include "L10n_rows.h"

// The fields are filled by position. A text left out in the middle moves the later ones into the
// wrong languages, and the compiler accepts it because all are strings; one left out at the end
// leaves that field empty, so runText shows the key. The English field is empty where the key is
// already the wording to show; "Games" is the exception and appears as "My Games". Keys must match
// the caller's text exactly, including case and the \n in the certificate message. The game rows
// come before these in the table, so a key present in both takes its text from there.
QList<TextRow> appTextRows()
{
    // key, en, ru, de, fr, es, pt, it, tr, zh, ja, hi
    return {
        {"About", "", "О программе", "Über", "À propos", "Acerca de", "Sobre", "Info", "Hakkında",
         "关于", "アプリについて", "परिचय"},
        {"Buy Me a Coffee", "", "Угостить кофе", "Spendier mir einen Kaffee", "Offrez-moi un café",
         "Invítame a un café", "Me pague um café", "Offrimi un caffè", "Bana bir kahve ısmarla",
         "请我喝杯咖啡", "コーヒーをおごる", "मुझे कॉफ़ी पिलाएँ"},
        {"Cancel", "", "Отмена", "Abbrechen", "Annuler", "Cancelar", "Cancelar", "Annulla", "İptal",
         "取消", "キャンセル", "रद्द करें"},
        {"Close", "", "Закрыть", "Schließen", "Fermer", "Cerrar", "Fechar", "Chiudi", "Kapat", "关闭",
         "閉じる", "बंद करें"},
        {"Delete Account", "", "Удалить аккаунт", "Konto löschen", "Supprimer le compte",
         "Eliminar cuenta", "Excluir conta", "Elimina account", "Hesabı sil", "删除账户",
         "アカウント削除", "खाता हटाएँ"},
        {"Encyclopedia of Chess Openings", "", "Энциклопедия шахматных дебютов",
         "Enzyklopädie der Schacheröffnungen", "Encyclopédie des ouvertures",
         "Enciclopedia de aperturas", "Enciclopédia de aberturas", "Enciclopedia delle aperture",
         "Satranç Açılışları Ansiklopedisi", "国际象棋开局百科", "チェス定跡事典",
         "शतरंज ओपनिंग विश्वकोश"},
        {"Famous Chess Players", "", "Известные шахматисты", "Berühmte Schachspieler",
         "Joueurs célèbres", "Ajedrecistas famosos", "Enxadristas famosos", "Scacchisti famosi",
         "Ünlü satranççılar", "著名棋手", "有名なチェスプレイヤー", "प्रसिद्ध शतरंज खिलाड़ी"},
        {"Favorite Games", "", "Избранные партии", "Lieblingspartien", "Parties favorites",
         "Partidas favoritas", "Partidas favoritas", "Partite preferite", "Favori oyunlar",
         "收藏的对局", "お気に入りの対局", "पसंदीदा खेल"},
        {"For the program to work on this device,\nyou need to install an SSL certificate", "",
         "Чтобы программа работала на этом устройстве,\nнужно установить SSL-сертификат",
         "Damit das Programm auf diesem Gerät läuft,\nmuss ein SSL-Zertifikat installiert werden",
         "Pour que le programme fonctionne sur cet appareil,\nvous devez installer un certificat SSL",
         "Para que el programa funcione en este dispositivo,\ndebes instalar un certificado SSL",
         "Para o programa funcionar neste dispositivo,\né preciso instalar um certificado SSL",
         "Perché il programma funzioni su questo dispositivo,\ndevi installare un certificato SSL",
         "Programın bu cihazda çalışması için\nbir SSL sertifikası yüklemeniz gerekir",
         "要在此设备上运行本程序，\n需要安装 SSL 证书",
         "このデバイスでプログラムを使うには、\nSSL証明書のインストールが必要です",
         "इस डिवाइस पर प्रोग्राम चलाने के लिए\nSSL प्रमाणपत्र इंस्टॉल करना होगा"},
        {"Games", "My Games", "Мои партии", "Meine Partien", "Mes parties", "Mis partidas",
         "Minhas partidas", "Le mie partite", "Oyunlarım", "我的对局", "マイ対局", "मेरे खेल"},
        {"Go to install", "", "Перейти к установке", "Zur Installation", "Installer",
         "Ir a instalar", "Ir para instalação", "Vai all'installazione", "Yüklemeye git",
         "前往安装", "インストールへ", "इंस्टॉल करें"},
        {"Historical Games", "", "Исторические партии", "Historische Partien",
         "Parties historiques", "Partidas históricas", "Partidas históricas", "Partite storiche",
         "Tarihi oyunlar", "历史名局", "歴史的名局", "ऐतिहासिक खेल"},
        {"History", "", "История", "Geschichte", "Histoire", "Historia", "História", "Storia",
         "Tarih", "历史", "歴史", "इतिहास"},
        {"Interface language", "", "Язык интерфейса", "App-Sprache", "Langue de l'interface",
         "Idioma de la interfaz", "Idioma da interface", "Lingua dell'interfaccia", "Arayüz dili",
         "界面语言", "表示言語", "इंटरफ़ेस भाषा"},
        {"Last Games", "", "Последние партии", "Letzte Partien", "Dernières parties",
         "Últimas partidas", "Últimas partidas", "Ultime partite", "Son oyunlar", "最近对局",
         "最近の対局", "हाल के खेल"},
        {"Loading...", "", "Загрузка...", "Wird geladen...", "Chargement...", "Cargando...",
         "Carregando...", "Caricamento...", "Yükleniyor...", "加载中...", "読み込み中...",
         "लोड हो रहा है..."},
        {"Main screen", "", "Главный экран", "Startseite", "Écran principal", "Pantalla principal",
         "Tela inicial", "Schermata principale", "Ana ekran", "主界面", "メイン画面",
         "मुख्य स्क्रीन"},
        {"Me", "", "Я", "Ich", "Moi", "Yo", "Eu", "Io", "Ben", "我", "自分", "मैं"},
        {"Menu", "", "Меню", "Menü", "Menu", "Menú", "Menu", "Menu", "Menü", "菜单", "メニュー",
         "मेनू"},
        {"More Apps", "", "Другие приложения", "Weitere Apps", "Autres applis", "Más apps",
         "Mais apps", "Altre app", "Diğer uygulamalar", "更多应用", "他のアプリ", "और ऐप्स"},
        {"Name", "", "Имя", "Name", "Nom", "Nombre", "Nome", "Nome", "İsim", "名字", "名前", "नाम"},
        {"No", "", "Нет", "Nein", "Non", "No", "Não", "No", "Hayır", "否", "いいえ", "नहीं"},
        {"No Gamers", "", "Нет игроков", "Keine Spieler", "Aucun joueur", "Sin jugadores",
         "Nenhum jogador", "Nessun giocatore", "Oyuncu yok", "没有玩家", "プレイヤーなし",
         "कोई खिलाड़ी नहीं"},
        {"No Games", "", "Нет партий", "Keine Partien", "Aucune partie", "Sin partidas",
         "Nenhuma partida", "Nessuna partita", "Oyun yok", "没有对局", "対局なし", "कोई खेल नहीं"},
        {"No puzzles found", "", "Задачи не найдены", "Keine Aufgaben gefunden", "Aucun problème trouvé",
         "No se encontraron problemas", "Nenhum problema encontrado", "Nessun problema trovato",
         "Bulmaca bulunamadı", "未找到谜题", "パズルが見つかりません", "कोई पहेली नहीं मिली"},
        {"Not now", "", "Не сейчас", "Nicht jetzt", "Plus tard", "Ahora no", "Agora não", "Non ora",
         "Şimdi değil", "以后再说", "後で", "अभी नहीं"},
        {"Offline", "", "Офлайн", "Offline", "Hors ligne", "Sin conexión", "Offline", "Offline",
         "Çevrimdışı", "离线", "オフライン", "ऑफ़लाइन"},
        {"OK", "", "ОК", "OK", "OK", "Aceptar", "OK", "OK", "Tamam", "确定", "OK", "ठीक है"},
        {"Play Offline", "", "Играть офлайн", "Offline spielen", "Jouer hors ligne",
         "Jugar sin conexión", "Jogar offline", "Gioca offline", "Çevrimdışı oyna", "离线对弈",
         "オフラインで対局", "ऑफ़लाइन खेलें"},
        {"Rate the app", "", "Оценить приложение", "App bewerten", "Noter l'appli",
         "Valorar la app", "Avaliar o app", "Valuta l'app", "Uygulamayı değerlendir",
         "给应用评分", "アプリを評価", "ऐप को रेट करें"},
        {"Run the program", "", "Запустить программу", "Programm starten", "Lancer le programme",
         "Iniciar el programa", "Iniciar o programa", "Avvia il programma", "Programı başlat",
         "启动程序", "プログラムを起動", "प्रोग्राम चलाएँ"},
        {"Select Interface Language", "", "Выберите язык интерфейса", "Sprache wählen",
         "Choisir la langue", "Elige el idioma", "Escolha o idioma", "Scegli la lingua",
         "Arayüz dilini seçin", "选择界面语言", "表示言語を選択", "इंटरफ़ेस भाषा चुनें"},
        {"Send Email to Support", "", "Написать в поддержку", "E-Mail an den Support",
         "Écrire au support", "Escribir a soporte", "Enviar e-mail ao suporte",
         "Scrivi all'assistenza", "Desteğe e-posta gönder", "发邮件给客服", "サポートにメール",
         "सहायता को ईमेल भेजें"},
        {"Settings", "", "Настройки", "Einstellungen", "Paramètres", "Ajustes", "Configurações",
         "Impostazioni", "Ayarlar", "设置", "設定", "सेटिंग्स"},
        {"Share This App", "", "Поделиться приложением", "App teilen", "Partager l'appli",
         "Compartir la app", "Compartilhar o app", "Condividi l'app", "Uygulamayı paylaş",
         "分享此应用", "アプリを共有", "ऐप शेयर करें"},
        {"Sign in", "", "Войти", "Anmelden", "Se connecter", "Iniciar sesión", "Entrar", "Accedi",
         "Giriş yap", "登录", "ログイン", "साइन इन करें"},
        {"Sign in with Lichess to continue", "", "Войдите через Lichess, чтобы продолжить",
         "Melde dich mit Lichess an, um fortzufahren", "Connectez-vous avec Lichess pour continuer",
         "Inicia sesión con Lichess para continuar", "Entre com o Lichess para continuar",
         "Accedi con Lichess per continuare", "Devam etmek için Lichess ile giriş yapın",
         "请使用 Lichess 登录以继续", "続けるには Lichess でログインしてください",
         "जारी रखने के लिए Lichess से साइन इन करें"},
        {"Sound Off", "", "Звук выкл.", "Ton aus", "Son désactivé", "Sonido desactivado",
         "Som desligado", "Audio disattivato", "Ses kapalı", "声音关", "サウンドオフ", "आवाज़ बंद"},
        {"Sound On", "", "Звук вкл.", "Ton an", "Son activé", "Sonido activado", "Som ligado",
         "Audio attivato", "Ses açık", "声音开", "サウンドオン", "आवाज़ चालू"},
        {"today", "", "сегодня", "heute", "aujourd'hui", "hoy", "hoje", "oggi", "bugün", "今天",
         "今日", "आज"},
        {"Top 10", "", "Топ-10", "Top 10", "Top 10", "Top 10", "Top 10", "Top 10", "İlk 10",
         "前十名", "トップ10", "टॉप 10"},
        {"unknown", "", "неизвестно", "unbekannt", "inconnu", "desconocido", "desconhecido",
         "sconosciuto", "bilinmiyor", "未知", "不明", "अज्ञात"},
        {"Write a Review", "", "Написать отзыв", "Rezension schreiben", "Écrire un avis",
         "Escribir una reseña", "Escrever avaliação", "Scrivi una recensione", "Yorum yaz",
         "撰写评论", "レビューを書く", "समीक्षा लिखें"},
        {"Years", "", "Годы", "Jahre", "Années", "Años", "Anos", "Anni", "Yıllar", "年份", "年代",
         "वर्ष"},
        {"yesterday", "", "вчера", "gestern", "hier", "ayer", "ontem", "ieri", "dün", "昨天", "昨日",
         "कल"},
        {"You can rate this app or write a review.", "",
         "Вы можете оценить приложение или написать отзыв.",
         "Du kannst die App bewerten oder eine Rezension schreiben.",
         "Vous pouvez noter l'appli ou écrire un avis.",
         "Puedes valorar la app o escribir una reseña.",
         "Você pode avaliar o app ou deixar um comentário.",
         "Puoi valutare l'app o scrivere una recensione.",
         "Uygulamayı puanlayabilir veya yorum yazabilirsiniz.",
         "您可以为本应用评分或撰写评论。",
         "アプリの評価やレビューをお願いします。",
         "आप इस ऐप को रेट कर सकते हैं या समीक्षा लिख सकते हैं।"},
    };
}

// Builds the key for two users that must agree to the letter: hostTextRows stores it in the table,
// and the overload without arguments in L10n.cpp hands it to callers for runText. Keeping the
// wording in one place means that a change reaches both. The host is part of the key, so the
// lookup succeeds only with the host that the table was built for. For host "abc" the key is
// "Authorization on abc"; asked with another host, runText finds no row and returns the English
// sentence itself.
QString authorizationTitleKey(const QString& host)
{
    // The space at the end of the literal separates the text from the host, and it belongs to the
    // key. The host is appended as given, with no change of case and no trimming. It comes from
    // QUrl::host(), so it has neither scheme, port nor path, and the title shows the bare name.
    return QStringLiteral("Authorization on ") + host;
}

// Works like the title key above, but here the key is a whole paragraph that also serves as the
// English text on screen. Rewording it breaks no lookup, since the row and the callers both get it
// from here. The translations in hostTextRows do not follow by themselves, though: they describe
// the same steps (sign in, open the preferences, close the account) and have to be edited by hand.
// The steps name menu items of the site, so they hold only as long as the site keeps those items.
QString deleteAccountNoticeKey(const QString& host)
{
    // The host stands in the middle, so the sentence is joined from three parts, and the spaces
    // around the host come from the neighbouring literals. Inside the second QStringLiteral the
    // compiler joins the adjacent pieces into one string without adding anything between them.
    // Each piece therefore ends with its own space, as in "site and " before "click"; dropping it
    // would run two words together. The result has no line break, unlike the certificate message
    // in appTextRows, which brings its own.
    return QStringLiteral("You will be redirected to ") + host
        + QStringLiteral(" to delete your account. Enter your username and password on the site and "
                         "click the sign in button. Then select the Preferences menu item and then "
                         "the Close Account item.");
}

// Makes the rows whose texts depend on the host, which is why they are apart from the fixed ones.
// Each language has its complete sentence around the host, because its place differs: the Russian
// title ends with it, while the Turkish, Japanese and Hindi titles begin with it. A single pattern
// with the host at the end would not fit them. buildTextTable appends these rows last, so they are
// the first to be cut when the table outgrows TextRowCount; the sign-in title and the deletion
// notice would then appear in English in every language.
QList<TextRow> hostTextRows(const QString& host)
{
    // One short name for the value used in both keys and in the translations, so a row's key and
    // its texts name the same host. Copying a QString shares its data, so this costs almost
    // nothing. In the sums below, each + needs a QString on one side: "text " + h + " more" works
    // from left to right, but two plain literals cannot be added and are written side by side
    // instead. The English fields stay empty because the keys already contain the host.
    const QString h = host;
    // key, en, ru, de, fr, es, pt, it, tr, zh, ja, hi
    return {
        {authorizationTitleKey(h), "", "Авторизация на " + h, "Anmeldung bei " + h,
         "Connexion à " + h, "Autorización en " + h, "Autorização em " + h, "Accesso a " + h,
         h + " ile giriş", "登录 " + h, h + " にログイン", h + " पर लॉग इन"},
        {deleteAccountNoticeKey(h), "",
         "Вы будете перенаправлены на " + h
             + ", чтобы удалить аккаунт. Введите на сайте имя пользователя и пароль и нажмите "
               "кнопку входа. Затем выберите пункт меню «Настройки», а после — «Закрыть аккаунт».",
         "Du wirst zu " + h
             + " weitergeleitet, um dein Konto zu löschen. Gib dort Benutzername und Passwort ein "
               "und tippe auf „Anmelden“. Wähle dann im Menü „Einstellungen“ und danach „Konto "
               "schließen“.",
         "Vous allez être redirigé vers " + h
             + " pour supprimer votre compte. Saisissez votre nom d'utilisateur et votre mot de "
               "passe sur le site, puis touchez le bouton de connexion. Choisissez ensuite le menu "
               "Préférences, puis Fermer le compte.",
         "Se te redirigirá a " + h
             + " para eliminar tu cuenta. Introduce tu usuario y contraseña en el sitio y pulsa el "
               "botón de iniciar sesión. Luego elige el menú Preferencias y después Cerrar cuenta.",
         "Você será redirecionado para " + h
             + " para excluir sua conta. Digite seu usuário e senha no site e toque no botão de "
               "entrar. Depois escolha o menu Preferências e, em seguida, Encerrar conta.",
         "Verrai reindirizzato a " + h
             + " per eliminare il tuo account. Inserisci nome utente e password sul sito e tocca il "
               "pulsante di accesso. Poi scegli la voce di menu Preferenze e quindi Chiudi account.",
         "Hesabınızı silmek için " + h
             + " adresine yönlendirileceksiniz. Sitede kullanıcı adınızı ve şifrenizi girip giriş "
               "düğmesine dokunun. Ardından Tercihler menüsünü, sonra Hesabı Kapat öğesini seçin.",
         "您将被转到 " + h
             + " 删除账户。请在网站上输入用户名和密码并点击登录按钮，然后依次选择“偏好设置”菜单和“关闭账户”。",
         h + " に移動してアカウントを削除します。サイトでユーザー名とパスワードを入力し、ログイン"
             "ボタンを押してください。次にメニューの「設定」を選び、「アカウントを閉鎖」を選んでください。",
         "अपना खाता हटाने के लिए आपको " + h
             + " पर भेजा जाएगा। साइट पर अपना यूज़रनेम और पासवर्ड डालें और साइन इन बटन दबाएँ। फिर मेनू में "
               "\"प्राथमिकताएँ\" और उसके बाद \"खाता बंद करें\" चुनें।"},
    };
}
