// The class's window of the presenter view: the page that opened it paints its panel and takes
// its keys (presenter.js). Opened any other way, or left behind by its page, it closes.
const teacher = window.opener?.kazumiru?.presenter;
if (teacher) teacher.attach(window);
else window.close();
