-- The demo user of the stand-in services: the account they create, and a name and identity card
-- number that pass the real-name check.
return {
  phone = "13800138000",
  password = "sample123",
  name = "张三",
  card = "11010519491231002X",
}
